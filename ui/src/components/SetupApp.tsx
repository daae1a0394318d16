import { useCallback, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { LazyMotion, domAnimation, m, useAnimationControls, useMotionValue } from 'framer-motion';
import { useClosingFade } from '../hooks/useClosingFade';
import { useIntro } from '../hooks/useIntro';
import { useLog } from '../hooks/useLog';
import { useRunController } from '../hooks/useRunController';
import { useRunOutcome } from '../hooks/useRunOutcome';
import { useRunSteps } from '../hooks/useRunSteps';
import { useSelfUpdate } from '../hooks/useSelfUpdate';
import { useStartup } from '../hooks/useStartup';
import { buildRows, subtitleFor } from '../logic';
import type { ScreenId } from '../types';
import { ScreenRouter } from './ScreenRouter';
import { Splash } from './Splash';
import { TitleBar } from './TitleBar';

export function SetupApp() {
  const [screen, setScreen] = useState<ScreenId>('boot');

  // Effects run in the order of these hooks: the five subscriptions are requested first, then the
  // start-up calls.
  const run = useRunSteps();
  const log = useLog();
  const outcome = useRunOutcome(() => setScreen('done'));
  const startup = useStartup((plan) => setScreen(plan.mode === 'uninstall' ? 'confirm' : 'welcome'));

  const shell = useAnimationControls();
  // The shell's opacity is a motion value of its own from the start: a value that the controls
  // only create when the intro sets it is bound without being drawn, and the shell would stay
  // hidden until the next render of the page.
  const shellOpacity = useMotionValue(0);
  const shellElement = useRef<HTMLDivElement>(null);
  // The shell and the intro's tile keep layers of their own (will-change) from the first frame:
  // a layer that the web view makes only as an animation starts is drawn empty in its first
  // frame, which in the real window showed the bare shell for a frame as the tile began to fade,
  // and nothing at all as the closing fade began.
  useClosingFade(shellElement);
  const intro = useIntro(shell);
  // The first render holds what the window's first frame shows: the intro's tile over the shell,
  // still at opacity 0. Once it has asked for the window (the intro's layout effect, just above),
  // the title bar and the screens join in a second render in the same task, so both are in the
  // document before the web view paints anything.
  const [shellFilled, setShellFilled] = useState(false);
  useLayoutEffect(() => setShellFilled(true), []);

  const { reset: resetSteps } = run;
  const { clearError, fail } = outcome;
  const resetRun = useCallback(() => {
    resetSteps();
    clearError();
  }, [resetSteps, clearError]);
  const controller = useRunController({ screen, setScreen, resetRun, fail });
  const selfUpdate = useSelfUpdate();

  // The row list is recomputed only when the plan or the screen changes.
  const { plan } = startup;
  const { lastInstallOptions } = controller;
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const rows = useMemo(() => buildRows(plan, lastInstallOptions.current), [plan, screen]);

  // The page animates opacity and transforms, enters and exits, nothing else: the animation
  // features alone, without the layout and drag ones, which would only add to the first load.
  // Strict: a full `motion` component anywhere below is an error.
  return (
    <LazyMotion features={domAnimation} strict>
      <m.div
        ref={shellElement}
        data-testid="shell"
        className="setup-shell workspace-grid flex h-full flex-col overflow-hidden rounded-[10px] border border-hairline-2"
        style={{ opacity: shellOpacity, willChange: 'transform, opacity' }}
        animate={shell}
      >
        {shellFilled && <TitleBar subtitle={subtitleFor(plan)} />}
        {shellFilled && (
          <ScreenRouter
            screen={screen}
            setScreen={setScreen}
            {...startup}
            updatePending={selfUpdate.pending}
            applyUpdate={selfUpdate.apply}
            rows={rows}
            steps={run.steps}
            progress={run.progress}
            log={log}
            done={outcome.done}
            error={outcome.error}
            beginInstall={controller.beginInstall}
            beginRemoval={controller.beginRemoval}
            onRetry={controller.onRetry}
            backToOptions={controller.backToOptions}
            backToWelcome={controller.backToWelcome}
            keptOptions={controller.keptOptions.current}
            finish={controller.finish}
          />
        )}
      </m.div>
      {intro.visible && <Splash tile={intro.tile} overlay={intro.overlay} />}
    </LazyMotion>
  );
}

export default SetupApp;
