import { memo, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { useLogLines, type LogFeed, type LogLine } from '../hooks/useLog';
import { logColor, shouldFollow } from '../logic';

/** The height of a one-line row: 10.5 px text at a line height of 1.65. */
const ROW_PX = 10.5 * 1.65;
/** Rows drawn beyond those that fill a following view. */
const SPARE_ROWS = 16;

/** How many of the newest rows a following view of this height draws. */
function rowsToDraw(viewHeight: number): number {
  return Math.ceil(viewHeight / ROW_PX) + SPARE_ROWS;
}

/**
 * The row at the top of a scrolled-back view: its line's number, how far its top edge lies below
 * the view's, and the view's scroll position when this was read.
 */
interface Anchor {
  seq: number;
  offset: number;
  scrollTop: number;
}

/** The first row not wholly above the view's top edge (rows lie in order, so a halving search). */
function anchorAt(view: HTMLElement): Anchor | null {
  const rows = view.children;
  const top = view.scrollTop;
  let lo = 0;
  let hi = rows.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    const row = rows[mid] as HTMLElement;
    if (row.offsetTop + row.offsetHeight <= top) lo = mid + 1;
    else hi = mid;
  }
  const row = rows[lo] as HTMLElement | undefined;
  const seq = Number(row?.dataset.seq);
  if (!row || !Number.isFinite(seq)) return null;
  return { seq, offset: row.offsetTop - top, scrollTop: top };
}

interface LogRowProps {
  line: LogLine;
  /** The room, in px, kept above this row for the older ones that are not drawn. */
  above: number;
}

// A row never changes once shown: rows keyed by their line's number render once, and again only
// when the room kept above them changes.
const LogRow = memo(function LogRow({ line, above }: LogRowProps) {
  return (
    <div className="flex gap-2" data-seq={line.seq} style={above > 0 ? { marginTop: above } : undefined}>
      <span className="shrink-0 text-faint">{line.time}</span>
      <span className="min-w-0 whitespace-pre-wrap wrap-anywhere" style={{ color: logColor(line.stream) }}>
        {line.line}
      </span>
    </div>
  );
});

/**
 * The log lines, each its own row. While the view follows the newest line it shows only the
 * bottom of the list, so it draws only the rows that fill it: the older ones are left out, and the
 * room they would take is kept above the first drawn one (at the drawn rows' measured average
 * height), so a burst creates and lays out a screenful of rows per update instead of the whole
 * buffer. Once the view is scrolled away from the bottom every row is drawn, the line at the top
 * of the view staying where it was.
 */
export function LogView({ logs }: { logs: LogLine[] }) {
  const ref = useRef<HTMLDivElement>(null);
  const follow = useRef(true);
  const [following, setFollowing] = useState(true);
  const [drawn, setDrawn] = useState(() => rowsToDraw(480));
  const rowHeight = useRef(ROW_PX);
  const anchor = useRef<Anchor | null>(null);

  const undrawn = following ? Math.max(0, logs.length - drawn) : 0;
  const rows = useMemo(() => (undrawn > 0 ? logs.slice(undrawn) : logs), [logs, undrawn]);

  const onScroll = () => {
    const el = ref.current;
    if (!el) return;
    follow.current = shouldFollow(el.scrollHeight, el.scrollTop, el.clientHeight);
    anchor.current = follow.current ? null : anchorAt(el);
    if (follow.current !== following) setFollowing(follow.current);
  };

  // After every batch of lines added (also when the oldest leave as the newest arrive), a
  // following view goes to the bottom: one layout per batch, not per line. A view scrolled back
  // puts the row that was at its top back where it was, however much was dropped above it (or
  // drawn above it, once every row is): the height removed is measured, not left to the engine's
  // scroll anchoring, which WebKitGTK does not have. A reader who scrolled since keeps that too.
  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    const kept = anchor.current;
    if (!follow.current && kept) {
      const index = rows.findIndex((l) => l.seq === kept.seq);
      const moved = el.scrollTop - kept.scrollTop;
      // A row dropped from under the reader: the oldest lines kept are the ones that followed it.
      el.scrollTop = index >= 0 ? (el.children[index] as HTMLElement).offsetTop - kept.offset + moved : 0;
      anchor.current = anchorAt(el);
    } else if (follow.current) {
      el.scrollTop = el.scrollHeight;
    }
    if (undrawn > 0) {
      const first = el.firstElementChild as HTMLElement;
      const last = el.lastElementChild as HTMLElement;
      const height = (last.offsetTop + last.offsetHeight - first.offsetTop) / rows.length;
      if (height > 0) rowHeight.current = height;
    }
    setDrawn(rowsToDraw(el.clientHeight));
  }, [rows, following, undrawn]);

  // A view that grows (a maximised window) draws more rows at once.
  useEffect(() => {
    const el = ref.current;
    if (!el || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(() => setDrawn(rowsToDraw(el.clientHeight)));
    observer.observe(el);
    return () => observer.disconnect();
  }, []);

  return (
    <div
      ref={ref}
      onScroll={onScroll}
      data-testid="log-view"
      className={
        'relative min-h-0 flex-1 overflow-y-auto rounded-(--r-ctl) border border-hairline bg-[rgba(7,8,12,0.8)] ' +
        // The rows' offsets are measured from the view itself, and it keeps the reader's place on
        // its own in every engine (see above).
        '[overflow-anchor:none] ' +
        // Its size comes from the screen, never from its lines: what changes inside is laid out alone.
        '[contain:strict] ' +
        'px-2.5 py-2 font-mono text-[10.5px] leading-[1.65] [font-variant-ligatures:none]'
      }
    >
      {logs.length === 0 ? (
        <div className="text-faint">aguardando eventos…</div>
      ) : (
        rows.map((l, i) => <LogRow key={l.seq} line={l} above={i === 0 ? undrawn * rowHeight.current : 0} />)
      )}
    </div>
  );
}

/** The view of a live log: it alone renders again when lines arrive. */
export function LiveLogView({ feed }: { feed: LogFeed }) {
  return <LogView logs={useLogLines(feed)} />;
}

export default LogView;
