import { useRef, useSyncExternalStore } from 'react';
import { flushSync } from 'react-dom';
import { appendLogs, LOG_LIMIT, logTime } from '../logic';
import type { LogEvent } from '../types';
import { useBridgeEvent } from './useBridgeEvent';

/** A log line as the view keeps it. */
export interface LogLine extends LogEvent {
  /** Its number in arrival order: the row's key, so rows already shown are left alone. */
  seq: number;
  /** `ts` as the view shows it, formatted once. */
  time: string;
}

/** How long lines wait for a frame when the page draws none (a hidden or minimised window). */
export const LOG_FLUSH_FALLBACK_MS = 100;
/** Lines that come this long after the last update are shown at once, with their delivery. */
const FRAME_MS = 16;

/**
 * The kept lines, read where they are shown: an update of the log renders only the components
 * that read it, not the whole page.
 */
export interface LogFeed {
  lines(): LogLine[];
  subscribe(onChange: () => void): () => void;
}

/** The lines of `feed`, kept current. */
export function useLogLines(feed: LogFeed): LogLine[] {
  return useSyncExternalStore(feed.subscribe, feed.lines);
}

function makeFeed(): LogFeed & { set(lines: LogLine[]): void } {
  let current: LogLine[] = [];
  const watchers = new Set<() => void>();
  return {
    lines: () => current,
    subscribe(onChange) {
      watchers.add(onChange);
      return () => watchers.delete(onChange);
    },
    set(lines) {
      current = lines;
      for (const onChange of watchers) onChange();
    },
  };
}

/**
 * The live log: the "setup://log" payloads, oldest first, at most LOG_LIMIT of them. The lines of
 * one delivery are appended together, in one update, once it ends; lines that come within a
 * frame of the last update wait for the next animation frame, with any others that come
 * meanwhile, so a burst of deliveries costs one render per frame, not one per delivery. Only the
 * lines that can stay in the buffer are formatted.
 */
export function useLog(): LogFeed {
  const feed = useRef<ReturnType<typeof makeFeed>>(null);
  feed.current ??= makeFeed();
  const pending = useRef<LogEvent[]>([]);
  const arrived = useRef(0);
  const lastTime = useRef({ second: NaN, text: '' });
  const lastFlush = useRef(-Infinity);

  // Lines of one burst share their second: the formatted text is reused while it holds.
  const timeOf = (ts: number): string => {
    const second = Math.floor(ts / 1000);
    if (second !== lastTime.current.second) lastTime.current = { second, text: logTime(ts) };
    return lastTime.current.text;
  };

  const flush = () => {
    const batch = pending.current;
    if (batch.length === 0) return;
    pending.current = [];
    const kept = batch.slice(-LOG_LIMIT);
    const first = arrived.current + batch.length - kept.length;
    arrived.current += batch.length;
    const lines = kept.map((entry, i) => ({ ...entry, seq: first + i, time: timeOf(entry.ts) }));
    lastFlush.current = performance.now();
    const target = feed.current!;
    // Rendered and laid out now, within this task, rather than in a later one of React's.
    flushSync(() => target.set(appendLogs(target.lines(), lines)));
  };

  useBridgeEvent('setup://log', (entry) => {
    const waiting = pending.current;
    waiting.push(entry);
    if (waiting.length === 1) {
      if (performance.now() - lastFlush.current >= FRAME_MS) {
        queueMicrotask(flush);
      } else {
        // Whichever comes first; the other finds nothing left to do.
        requestAnimationFrame(flush);
        setTimeout(flush, LOG_FLUSH_FALLBACK_MS);
      }
    } else if (waiting.length >= 2 * LOG_LIMIT) {
      // Only the newest LOG_LIMIT can be shown; the older ones are counted and let go.
      const dropped = waiting.length - LOG_LIMIT;
      waiting.splice(0, dropped);
      arrived.current += dropped;
    }
  });
  return feed.current;
}
