import { useCallback, useLayoutEffect, useMemo, useReducer } from 'react';
import { errorText } from '../bridge';
import { finish as finishSetup, startRun } from '../commands';
import { buildRows } from '../logic';
import { chimeError } from '../sound';
import { flowReducer, initialFlow, retryStart, type Flow, type RunStart } from '../state/flow';
import type { InstallOptions, Row, UpdateInfo } from '../types';
import { useBridgeEvent } from './useBridgeEvent';
import { useLog, type LogFeed } from './useLog';
import { useStartup } from './useStartup';

/** What the screens can ask of the flow. */
export interface FlowControls {
  /** From the welcome screen to the options. */
  toOptions(): void;
  beginInstall(opts: InstallOptions): void;
  beginRemoval(removeUserData: boolean): void;
  /** Starts the failed run again; a retried removal never removes the user data. */
  retry(): void;
  backToOptions(): void;
  backToWelcome(): void;
  /** The page's last word; the done screen, its caller, takes one click of its buttons. */
  finish(launch: boolean): void;
}

export interface SetupState {
  flow: Flow;
  /** The progress screen's rows: the plan's, less the tools the last installation did not ask for. */
  rows: Row[];
  log: LogFeed;
  /** A newer setup program, if the check found one. */
  offer: UpdateInfo | null;
  controls: FlowControls;
}

/**
 * The page's state: the flow, fed by the run's events and the start-up calls, and the controls
 * that change it together with the bridge calls that go with them.
 */
export function useSetupFlow(): SetupState {
  const [flow, dispatch] = useReducer(flowReducer, initialFlow);

  // Effects run in the order of these hooks: the five subscriptions are requested first, in this
  // order, then the start-up calls.
  useBridgeEvent('setup://step', (event) => dispatch({ type: 'step', event }));
  useBridgeEvent('setup://progress', (event) => dispatch({ type: 'progress', event }));
  const log = useLog();
  useBridgeEvent('setup://done', (done) => dispatch({ type: 'done', done }));
  useBridgeEvent('setup://error', (error) => dispatch({ type: 'failed', error }));
  const offer = useStartup(dispatch);

  // Each error the run reports, or a refused start, plays the chime as it is set; an answer that
  // comes after the page's teardown sets nothing and plays nothing.
  useLayoutEffect(() => {
    if (flow.error) chimeError();
  }, [flow.error]);

  const begin = useCallback((start: RunStart) => {
    dispatch({ type: 'begin', start });
    startRun(start).catch((err) => dispatch({ type: 'start refused', start, message: errorText(err) }));
  }, []);

  const finish = useCallback((launch: boolean) => {
    finishSetup(launch).catch(() => {});
  }, []);

  const controls: FlowControls = {
    toOptions: () => dispatch({ type: 'to options' }),
    beginInstall: (opts) => begin({ kind: 'install', opts }),
    beginRemoval: (removeUserData) => begin({ kind: 'removal', removeUserData }),
    retry: () => {
      const start = retryStart(flow);
      if (start) begin(start);
    },
    backToOptions: () => dispatch({ type: 'back to options' }),
    backToWelcome: () => dispatch({ type: 'back to welcome' }),
    finish,
  };

  const { plan, lastInstall } = flow;
  const rows = useMemo(() => buildRows(plan, lastInstall), [plan, lastInstall]);
  return { flow, rows, log, offer, controls };
}
