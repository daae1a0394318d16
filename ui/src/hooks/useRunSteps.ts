import { useCallback, useState } from 'react';
import type { StepProgress, StepRecords } from '../types';
import { useBridgeEvent } from './useBridgeEvent';

export interface RunSteps {
  /** The last "setup://step" per step id. */
  steps: StepRecords;
  /** The last percentage of "setup://progress" per step id. */
  progress: StepProgress;
  reset(): void;
}

export function useRunSteps(): RunSteps {
  const [steps, setSteps] = useState<StepRecords>({});
  const [progress, setProgress] = useState<StepProgress>({});
  useBridgeEvent('setup://step', (p) =>
    setSteps((prev) => ({ ...prev, [p.id]: { status: p.status, detail: p.detail ?? null } })),
  );
  useBridgeEvent('setup://progress', (p) =>
    setProgress((prev) => ({ ...prev, [p.step]: typeof p.pct === 'number' ? p.pct : null })),
  );
  const reset = useCallback(() => {
    setSteps({});
    setProgress({});
  }, []);
  return { steps, progress, reset };
}
