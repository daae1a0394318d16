import { useEffect, useState, type Dispatch } from 'react';
import { errorText } from '../bridge';
import { askSetupPlan, checkSelfUpdate } from '../commands';
import type { FlowAction } from '../state/flow';
import type { UpdateInfo } from '../types';

/**
 * The start-up calls, without waiting between them: the plan, handed to the flow, and the check
 * for a newer setup program, whose failure counts as no offer. Answers that come after the
 * effect's clean-up are dropped. Returns the offer, if any.
 */
export function useStartup(dispatch: Dispatch<FlowAction>): UpdateInfo | null {
  const [offer, setOffer] = useState<UpdateInfo | null>(null);
  useEffect(() => {
    let live = true;
    askSetupPlan().then(
      (plan) => {
        if (live) dispatch({ type: 'plan loaded', plan });
      },
      (err) => {
        if (live) dispatch({ type: 'plan failed', message: errorText(err) });
      },
    );
    checkSelfUpdate().then(
      (update) => {
        if (live && update) setOffer(update);
      },
      () => {},
    );
    return () => {
      live = false;
    };
  }, [dispatch]);
  return offer;
}
