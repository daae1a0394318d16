import { Suspense, use } from 'react';
import { AnimatePresence, m } from 'framer-motion';
import { progressTitle } from '../logic';
import { EASE_OUT_EXPO } from '../motion';
import type { LogFeed } from '../hooks/useLog';
import type {
  DoneEvent,
  InstallOptions,
  Row,
  ScreenId,
  SetupPlan,
  StepProgress,
  StepRecords,
  UpdateInfo,
} from '../types';
import type { RunError } from '../hooks/useRunOutcome';
import { BootView } from './BootView';
import { WelcomeScreen } from './WelcomeScreen';

type LaterScreens = typeof import('./laterScreens');
// Requested as this module runs, at the page's start; in place long before anyone can leave the
// first screen, so a screen after it normally renders at once.
let later: LaterScreens | null = null;
const laterLoaded: Promise<LaterScreens> = import('./laterScreens').then((screens) => (later = screens));

/** The later screens, suspending the render in the rare case that they are not loaded yet. */
function useLaterScreens(): LaterScreens {
  return later ?? use(laterLoaded);
}

export interface ScreenRouterProps {
  screen: ScreenId;
  setScreen(screen: ScreenId): void;
  plan: SetupPlan | null;
  bootError: string | null;
  selfUpdate: UpdateInfo | null;
  updatePending: boolean;
  applyUpdate(offer: UpdateInfo): void;
  rows: Row[];
  steps: StepRecords;
  progress: StepProgress;
  log: LogFeed;
  done: DoneEvent | null;
  error: RunError | null;
  beginInstall(opts: InstallOptions): void;
  beginRemoval(removeUserData: boolean): void;
  onRetry(): void;
  backToOptions(): void;
  backToWelcome(): void;
  /** The choices the options screen opens with (none: the plan's defaults). */
  keptOptions: InstallOptions | null;
  finish(launch: boolean): void;
}

/** The screen for `screen`; one that needs the plan (or the done payload) shows nothing without it. */
function ScreenFor(p: ScreenRouterProps): React.ReactNode {
  const { plan } = p;
  switch (p.screen) {
    case 'boot':
      return <BootView bootError={p.bootError} />;
    case 'welcome':
      return (
        plan && (
          <WelcomeScreen
            plan={plan}
            selfUpdate={p.selfUpdate}
            updatePending={p.updatePending}
            onApplyUpdate={p.applyUpdate}
            onContinue={() => p.setScreen('options')}
          />
        )
      );
    default:
      return <LaterScreenFor {...p} />;
  }
}

function LaterScreenFor(p: ScreenRouterProps): React.ReactNode {
  const { plan } = p;
  const { ConfirmRemoveScreen, DoneScreen, OptionsScreen, ProgressScreen } = useLaterScreens();
  switch (p.screen) {
    case 'options':
      return (
        plan && <OptionsScreen plan={plan} initial={p.keptOptions} onBack={p.backToWelcome} onInstall={p.beginInstall} />
      );
    case 'install':
    case 'removing':
      return (
        <ProgressScreen
          title={progressTitle(p.screen, plan)}
          rows={p.rows}
          steps={p.steps}
          progress={p.progress}
          log={p.log}
          error={p.error}
          onRetry={p.onRetry}
          onBack={p.screen === 'install' ? p.backToOptions : undefined}
        />
      );
    case 'done':
      return (
        plan &&
        p.done && (
          <DoneScreen mode={plan.mode} done={p.done} onLaunch={() => p.finish(true)} onClose={() => p.finish(false)} />
        )
      );
    case 'confirm':
      return plan && <ConfirmRemoveScreen plan={plan} onConfirm={p.beginRemoval} />;
    default:
      return null;
  }
}

/**
 * The main area: exactly one screen, keyed by its id. The leaving screen finishes its exit
 * before the next one enters; setting the screen it already shows plays nothing.
 */
export function ScreenRouter(props: ScreenRouterProps) {
  return (
    <main className="relative min-h-0 flex-1">
      <AnimatePresence mode="wait">
        <m.div
          key={props.screen}
          data-screen={props.screen}
          className="h-full"
          initial={{ opacity: 0, y: 10 }}
          animate={{ opacity: 1, y: 0 }}
          exit={{ opacity: 0, y: -8 }}
          transition={{ duration: 0.28, ease: EASE_OUT_EXPO }}
        >
          <Suspense fallback={null}>
            <ScreenFor {...props} />
          </Suspense>
        </m.div>
      </AnimatePresence>
    </main>
  );
}

export default ScreenRouter;
