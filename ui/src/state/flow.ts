// The page's screen flow: which screen shows and where the run stands, with what the run has
// reported. Every change is one of the actions below, so each path through the screens is a
// transition of this reducer; the bridge calls that go with them are made by useSetupFlow.
import type {
  DoneEvent,
  ErrorEvent,
  InstallOptions,
  ProgressEvent,
  RunRecord,
  ScreenId,
  SetupPlan,
  StepEvent,
  StepProgress,
  StepRecords,
  StepId,
} from '../types';

export type RunError = Pick<ErrorEvent, 'step' | 'message' | 'logTail'>;

/** None started yet, started, ended with an error (a refused start counts), or done. */
export type RunPhase = 'idle' | 'running' | 'failed' | 'done';

/** What a run is started with. */
export type RunStart = { kind: 'install'; opts: InstallOptions } | { kind: 'removal'; removeUserData: boolean };

export interface Flow {
  screen: ScreenId;
  phase: RunPhase;
  plan: SetupPlan | null;
  bootError: string | null;
  /** The options of the last installation started: its rows and what a retry sends again. */
  lastInstall: InstallOptions | null;
  /** What the options screen opens with: the kept choices, or none for the plan's defaults. */
  keptOptions: InstallOptions | null;
  /** The last "setup://step" per step id. */
  steps: StepRecords;
  /** The last percentage of "setup://progress" per step id. */
  progress: StepProgress;
  error: RunError | null;
  done: DoneEvent | null;
}

export type FlowAction =
  // A plan that tells of a run (the page was loaded while or after it ran) shows that run.
  | { type: 'plan loaded'; plan: SetupPlan }
  | { type: 'plan failed'; message: string }
  | { type: 'to options' }
  // From the options screen back to the welcome screen; the options start afresh next time.
  | { type: 'back to welcome' }
  // From a refused or failed installation back to the options screen, its choices kept.
  | { type: 'back to options' }
  // Empties the rows' states, the percentages and the error; the log is kept (it is not the flow's).
  | { type: 'begin'; start: RunStart }
  | { type: 'start refused'; start: RunStart; message: string }
  | { type: 'step'; event: StepEvent }
  | { type: 'progress'; event: ProgressEvent }
  | { type: 'failed'; error: RunError }
  // "setup://done" shows the done screen from whatever screen is up.
  | { type: 'done'; done: DoneEvent };

export const initialFlow: Flow = {
  screen: 'boot',
  phase: 'idle',
  plan: null,
  bootError: null,
  lastInstall: null,
  keptOptions: null,
  steps: {},
  progress: {},
  error: null,
  done: null,
};

/** The step a refused start is reported under: the app's files for either kind of run. */
const REFUSED_STEP: Record<RunStart['kind'], StepId> = { install: 'payload', removal: 'remove_app' };

export function flowReducer(flow: Flow, action: FlowAction): Flow {
  switch (action.type) {
    case 'plan loaded': {
      const { plan } = action;
      if (plan.run) return resumeRun({ ...flow, plan }, plan.run);
      return { ...flow, plan, screen: plan.mode === 'uninstall' ? 'confirm' : 'welcome' };
    }
    case 'plan failed':
      return { ...flow, bootError: action.message };
    case 'to options':
      return { ...flow, screen: 'options' };
    case 'back to welcome':
      return { ...flow, screen: 'welcome', keptOptions: null };
    case 'back to options':
      return { ...flow, screen: 'options', keptOptions: flow.lastInstall };
    case 'begin': {
      const { start } = action;
      return {
        ...flow,
        screen: start.kind === 'install' ? 'install' : 'removing',
        phase: 'running',
        lastInstall: start.kind === 'install' ? start.opts : flow.lastInstall,
        steps: {},
        progress: {},
        error: null,
      };
    }
    case 'start refused':
      return fail(flow, { step: REFUSED_STEP[action.start.kind], message: action.message, logTail: [] });
    case 'step': {
      const { id, status, detail } = action.event;
      return { ...flow, steps: { ...flow.steps, [id]: { status, detail: detail ?? null } } };
    }
    case 'progress': {
      const { step, pct } = action.event;
      return { ...flow, progress: { ...flow.progress, [step]: typeof pct === 'number' ? pct : null } };
    }
    case 'failed':
      return fail(flow, action.error);
    case 'done':
      return { ...flow, screen: 'done', phase: 'done', done: action.done };
  }
}

/**
 * The run the plan tells of, as it stands: its rows, percentages and end from the record, under
 * whatever this page has been sent since it subscribed, which is never older than the record for
 * the same step. No second run is offered: the screen is the run's progress, or its end.
 */
function resumeRun(flow: Flow, run: RunRecord): Flow {
  const steps: StepRecords = {};
  for (const { id, status, detail } of run.steps) steps[id] = { status, detail: detail ?? null };
  const progress: StepProgress = {};
  for (const { step, pct } of run.progress) progress[step] = typeof pct === 'number' ? pct : null;
  const done = flow.done ?? run.done;
  const error = flow.error ?? run.error;
  return {
    ...flow,
    screen: done ? 'done' : run.kind === 'install' ? 'install' : 'removing',
    phase: done ? 'done' : error ? 'failed' : 'running',
    lastInstall: run.kind === 'install' ? run.options : flow.lastInstall,
    steps: { ...steps, ...flow.steps },
    progress: { ...progress, ...flow.progress },
    error,
    done,
  };
}

function fail(flow: Flow, error: RunError): Flow {
  return { ...flow, phase: 'failed', error };
}

/** What "Tentar novamente" starts: the same installation again, or a removal that keeps the user data. */
export function retryStart(flow: Flow): RunStart | null {
  if (flow.phase !== 'failed') return null;
  if (flow.screen === 'install' && flow.lastInstall) return { kind: 'install', opts: flow.lastInstall };
  if (flow.screen === 'removing') return { kind: 'removal', removeUserData: false };
  return null;
}
