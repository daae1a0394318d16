import { memo, useLayoutEffect, useRef } from 'react';
import type { LogLine } from '../hooks/useLog';
import { logColor, shouldFollow } from '../logic';

// A row never changes once shown: rows keyed by their line's number render once.
const LogRow = memo(function LogRow({ line }: { line: LogLine }) {
  return (
    <div className="flex gap-2">
      <span className="shrink-0 text-faint">{line.time}</span>
      <span className="min-w-0 whitespace-pre-wrap wrap-anywhere" style={{ color: logColor(line.stream) }}>
        {line.line}
      </span>
    </div>
  );
});

export function LogView({ logs }: { logs: LogLine[] }) {
  const ref = useRef<HTMLDivElement>(null);
  const follow = useRef(true);

  const onScroll = () => {
    const el = ref.current;
    if (!el) return;
    follow.current = shouldFollow(el.scrollHeight, el.scrollTop, el.clientHeight);
  };

  // After every batch of lines added (also when the oldest leave as the newest arrive), a
  // following view goes to the bottom: one layout per batch, not per line.
  useLayoutEffect(() => {
    const el = ref.current;
    if (el && follow.current) el.scrollTop = el.scrollHeight;
  }, [logs]);

  return (
    <div
      ref={ref}
      onScroll={onScroll}
      data-testid="log-view"
      className={
        'min-h-0 flex-1 overflow-y-auto rounded-(--r-ctl) border border-hairline bg-[rgba(7,8,12,0.8)] ' +
        'px-2.5 py-2 font-mono text-[10.5px] leading-[1.65] [font-variant-ligatures:none]'
      }
    >
      {logs.length === 0 ? (
        <div className="text-faint">aguardando eventos…</div>
      ) : (
        logs.map((l) => <LogRow key={l.seq} line={l} />)
      )}
    </div>
  );
}

export default LogView;
