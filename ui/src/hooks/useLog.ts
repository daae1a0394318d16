import { useState } from 'react';
import { appendLog } from '../logic';
import type { LogEvent } from '../types';
import { useBridgeEvent } from './useBridgeEvent';

/** The live log: the "setup://log" payloads, oldest first, at most LOG_LIMIT of them. */
export function useLog(): LogEvent[] {
  const [logs, setLogs] = useState<LogEvent[]>([]);
  useBridgeEvent('setup://log', (entry) => setLogs((prev) => appendLog(prev, entry)));
  return logs;
}
