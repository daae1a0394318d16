import { useCallback, useState } from 'react';
import { chimeError } from '../sound';
import type { DoneEvent, ErrorEvent } from '../types';
import { useBridgeEvent } from './useBridgeEvent';

export type RunError = Pick<ErrorEvent, 'step' | 'message' | 'logTail'>;

export interface RunOutcome {
  done: DoneEvent | null;
  error: RunError | null;
  /** Shows a run's error and plays the error chime. */
  fail(error: RunError): void;
  clearError(): void;
}

/** How a run ended: "setup://done" (then `onDone`), or "setup://error" and refused starts. */
export function useRunOutcome(onDone: () => void): RunOutcome {
  const [done, setDone] = useState<DoneEvent | null>(null);
  const [error, setError] = useState<RunError | null>(null);
  const fail = useCallback((e: RunError) => {
    setError(e);
    chimeError();
  }, []);
  const clearError = useCallback(() => setError(null), []);
  useBridgeEvent('setup://done', (p) => {
    setDone(p);
    onDone();
  });
  useBridgeEvent('setup://error', fail);
  return { done, error, fail, clearError };
}
