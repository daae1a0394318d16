import { useCallback, useState } from 'react';
import type { ProgressEvent, StepEvent, StepRecord } from '../types';
import { useBridgeEvent } from './useBridgeEvent';

export interface RunSteps {
  /** The last "setup://step" per step id. */
  steps: Record<string, StepRecord>;
  /** The last percentage of "setup://progress" per step id. */
  progress: Record<string, number | null>;
  reset(): void;
}

export function useRunSteps(): RunSteps {
  const [steps, setSteps] = useState<Record<string, StepRecord>>({});
  const [progress, setProgress] = useState<Record<string, number | null>>({});
  useBridgeEvent<StepEvent>('setup://step', (p) =>
    setSteps((prev) => ({ ...prev, [p.id]: { status: p.status, detail: p.detail ?? null } })),
  );
  useBridgeEvent<ProgressEvent>('setup://progress', (p) =>
    setProgress((prev) => ({ ...prev, [p.step]: typeof p.pct === 'number' ? p.pct : null })),
  );
  const reset = useCallback(() => {
    setSteps({});
    setProgress({});
  }, []);
  return { steps, progress, reset };
}
