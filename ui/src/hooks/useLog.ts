import { useRef, useState } from 'react';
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

/**
 * The live log: the "setup://log" payloads, oldest first, at most LOG_LIMIT of them. The events
 * of one delivery arrive in one task; they are appended together, in one state update, once it
 * ends, and only the lines that can stay in the buffer are formatted.
 */
export function useLog(): LogLine[] {
  const [logs, setLogs] = useState<LogLine[]>([]);
  const pending = useRef<LogEvent[]>([]);
  const arrived = useRef(0);
  const lastTime = useRef({ second: NaN, text: '' });

  // Lines of one burst share their second: the formatted text is reused while it holds.
  const timeOf = (ts: number): string => {
    const second = Math.floor(ts / 1000);
    if (second !== lastTime.current.second) lastTime.current = { second, text: logTime(ts) };
    return lastTime.current.text;
  };

  const flush = () => {
    const batch = pending.current;
    pending.current = [];
    const kept = batch.slice(-LOG_LIMIT);
    const first = arrived.current + batch.length - kept.length;
    arrived.current += batch.length;
    const lines = kept.map((entry, i) => ({ ...entry, seq: first + i, time: timeOf(entry.ts) }));
    setLogs((prev) => appendLogs(prev, lines));
  };

  useBridgeEvent('setup://log', (entry) => {
    pending.current.push(entry);
    if (pending.current.length === 1) queueMicrotask(flush);
  });
  return logs;
}
