import { Suspense, use } from 'react';
import { AnimatePresence, m } from 'framer-motion';
import { progressTitle } from '../logic';
import { EASE_OUT_EXPO } from '../motion';
import type { SetupState } from '../hooks/useSetupFlow';
import type { SelfUpdate } from '../hooks/useSelfUpdate';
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

export interface ScreenRouterProps extends SetupState {
  update: SelfUpdate;
}

/** The screen for the flow's screen; one that needs the plan (or the done payload) shows nothing without it. */
function ScreenFor(p: ScreenRouterProps): React.ReactNode {
  const { flow, controls } = p;
  const { plan } = flow;
  switch (flow.screen) {
    case 'boot':
      return <BootView bootError={flow.bootError} />;
    case 'welcome':
      return (
        plan && (
          <WelcomeScreen
            plan={plan}
            selfUpdate={p.offer}
            updatePending={p.update.pending}
            onApplyUpdate={p.update.apply}
            onContinue={controls.toOptions}
          />
        )
      );
    default:
      return <LaterScreenFor {...p} />;
  }
}

function LaterScreenFor({ flow, controls, rows, log }: ScreenRouterProps): React.ReactNode {
  const { plan, screen, done } = flow;
  const { ConfirmRemoveScreen, DoneScreen, OptionsScreen, ProgressScreen } = useLaterScreens();
  switch (screen) {
    case 'options':
      return (
        plan && (
          <OptionsScreen
            plan={plan}
            initial={flow.keptOptions}
            onBack={controls.backToWelcome}
            onInstall={controls.beginInstall}
          />
        )
      );
    case 'install':
    case 'removing':
      return (
        <ProgressScreen
          title={progressTitle(screen, plan)}
          rows={rows}
          steps={flow.steps}
          progress={flow.progress}
          log={log}
          error={flow.error}
          onRetry={controls.retry}
          onBack={screen === 'install' ? controls.backToOptions : undefined}
        />
      );
    case 'done':
      return (
        plan &&
        done && (
          <DoneScreen
            mode={plan.mode}
            done={done}
            onLaunch={() => controls.finish(true)}
            onClose={() => controls.finish(false)}
          />
        )
      );
    case 'confirm':
      return plan && <ConfirmRemoveScreen plan={plan} onConfirm={controls.beginRemoval} />;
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
          key={props.flow.screen}
          data-screen={props.flow.screen}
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
