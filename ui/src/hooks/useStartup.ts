import { useEffect, useState } from 'react';
import { errorText, invokeCommand } from '../bridge';
import type { SetupPlan, UpdateInfo } from '../types';

export interface Startup {
  plan: SetupPlan | null;
  bootError: string | null;
  selfUpdate: UpdateInfo | null;
}

/**
 * The start-up calls, without waiting between them: the plan (then `onPlan`), and the check for a
 * newer setup program, whose failure counts as no offer. Answers after the teardown are dropped.
 */
export function useStartup(onPlan: (plan: SetupPlan) => void): Startup {
  const [plan, setPlan] = useState<SetupPlan | null>(null);
  const [bootError, setBootError] = useState<string | null>(null);
  const [selfUpdate, setSelfUpdate] = useState<UpdateInfo | null>(null);
  useEffect(() => {
    let live = true;
    invokeCommand('setup_plan').then(
      (p) => {
        if (!live) return;
        setPlan(p);
        onPlan(p);
      },
      (err) => {
        if (live) setBootError(errorText(err));
      },
    );
    invokeCommand('self_update_check').then(
      (u) => {
        if (live && u) setSelfUpdate(u);
      },
      () => {},
    );
    return () => {
      live = false;
    };
    // Once per mount: `onPlan` only sets the screen.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
  return { plan, bootError, selfUpdate };
}
