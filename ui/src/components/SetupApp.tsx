import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { AnimatePresence, motion, useAnimationControls } from 'framer-motion';
import { errorText, getBridge, invokeCommand, listenEvent } from '../bridge';
import { appendLog, buildRows, progressTitle, subtitleFor } from '../logic';
import { chimeError, chimeIntro } from '../sound';
import type {
  DoneEvent,
  ErrorEvent,
  InstallOptions,
  LogEvent,
  ProgressEvent,
  ScreenId,
  SetupPlan,
  StepEvent,
  StepRecord,
  UpdateInfo,
} from '../types';
import { BootView } from './BootView';
import { ConfirmRemoveScreen } from './ConfirmRemoveScreen';
import { DoneScreen } from './DoneScreen';
import { OptionsScreen } from './OptionsScreen';
import { ProgressScreen } from './ProgressScreen';
import { TitleBar } from './TitleBar';
import { WelcomeScreen } from './WelcomeScreen';

const EASE_OUT_EXPO = [0.16, 1, 0.3, 1] as const;
const EASE_IN = [0.42, 0, 1, 1] as const;
const EASE_OUT = [0, 0, 0.58, 1] as const;
const EASE_IN_OUT = [0.7, 0, 0.3, 1] as const;

export type RunError = Pick<ErrorEvent, 'step' | 'message' | 'logTail'>;

// The intro runs once per page load, even when its start is triggered twice (strict mode).
let introStarted = false;

/** Test helper: a new page load. */
export function resetIntroForTests(): void {
  introStarted = false;
}

function twoFrames(): Promise<void> {
  return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve())));
}

function sleep(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

/**
 * Waits for an animation to end, or for its duration plus a margin: a web view that stops
 * reporting the end of an animation (seen in a busy headless Chromium) must not leave the
 * shell hidden behind the intro.
 */
function animated(run: Promise<unknown>, seconds: number): Promise<unknown> {
  return Promise.race([run, sleep(seconds * 1000 + 400)]);
}

/** The cover scale of intro step 6: the tile covers the window's diagonal. */
export function coverScale(width: number, height: number): number {
  return Math.hypot(width, height) / 80 + 0.5;
}

export function SetupApp() {
  const [plan, setPlan] = useState<SetupPlan | null>(null);
  const [screen, setScreen] = useState<ScreenId>('boot');
  const [bootError, setBootError] = useState<string | null>(null);
  const [steps, setSteps] = useState<Record<string, StepRecord>>({});
  const [progress, setProgress] = useState<Record<string, number | null>>({});
  const [logs, setLogs] = useState<LogEvent[]>([]);
  const [done, setDone] = useState<DoneEvent | null>(null);
  const [error, setError] = useState<RunError | null>(null);
  const [selfUpdate, setSelfUpdate] = useState<UpdateInfo | null>(null);
  const [splashVisible, setSplashVisible] = useState(true);
  // Remembered, never displayed; its change does not by itself redraw the page.
  const lastInstallOptions = useRef<InstallOptions | null>(null);
  const screenRef = useRef<ScreenId>(screen);
  screenRef.current = screen;
  const alive = useRef(false);

  const tile = useAnimationControls();
  const overlay = useAnimationControls();
  const shell = useAnimationControls();

  // Start-up: subscriptions first, then the plan and the update check, without waiting between.
  useEffect(() => {
    let live = true;
    alive.current = true;
    const subs = [
      listenEvent<StepEvent>('setup://step', (p) => {
        if (!live) return;
        setSteps((prev) => ({ ...prev, [p.id]: { status: p.status, detail: p.detail ?? null } }));
      }),
      listenEvent<ProgressEvent>('setup://progress', (p) => {
        if (!live) return;
        setProgress((prev) => ({ ...prev, [p.step]: typeof p.pct === 'number' ? p.pct : null }));
      }),
      listenEvent<LogEvent>('setup://log', (p) => {
        if (!live) return;
        setLogs((prev) => appendLog(prev, p));
      }),
      listenEvent<DoneEvent>('setup://done', (p) => {
        if (!live) return;
        setDone(p);
        setScreen('done');
      }),
      listenEvent<ErrorEvent>('setup://error', (p) => {
        if (!live) return;
        setError(p);
        chimeError();
      }),
    ];

    invokeCommand<SetupPlan>('setup_plan').then(
      (p) => {
        if (!live) return;
        setPlan(p);
        setScreen(p.mode === 'uninstall' ? 'confirm' : 'welcome');
      },
      (err) => {
        if (!live) return;
        setBootError(errorText(err));
      },
    );

    invokeCommand<UpdateInfo | null>('self_update_check').then(
      (u) => {
        if (live && u) setSelfUpdate(u);
      },
      () => {},
    );

    // The closing fade listens to the bridge directly.
    const bridge = getBridge();
    let closing: Promise<() => void> | undefined;
    if (bridge) {
      try {
        closing = Promise.resolve(
          bridge.event.listen('app://closing', () => {
            if (!live) return;
            void shell.start({ opacity: 0, scale: 0.96, y: 10, transition: { duration: 0.18, ease: EASE_IN } });
          }),
        );
      } catch {
        closing = undefined;
      }
    }

    return () => {
      live = false;
      alive.current = false;
      for (const s of closing ? [...subs, closing] : subs) {
        s.then(
          (unlisten) => {
            try {
              unlisten();
            } catch {
              // nothing to do
            }
          },
          () => {},
        );
      }
    };
  }, [shell]);

  // The intro, side by side with the start-up calls.
  useEffect(() => {
    if (introStarted) return;
    introStarted = true;
    const run = async () => {
      try {
        await invokeCommand('show_window');
      } catch {
        // ignored: the intro continues
      }
      try {
        await twoFrames();
        if (!alive.current) return; // taken down meanwhile: nothing left to show
        chimeIntro();
        await animated(tile.start({ scale: 1, opacity: 1, transition: { duration: 0.45, ease: EASE_OUT_EXPO } }), 0.45);
        await sleep(280);
        const g = coverScale(window.innerWidth, window.innerHeight);
        void overlay.start({ opacity: 1, transition: { duration: 0.3, ease: EASE_IN } });
        await animated(tile.start({ scale: g, transition: { duration: 0.55, ease: EASE_IN_OUT } }), 0.55);
        shell.set({ opacity: 1, scale: 0.985, y: 0 });
        void shell.start({ scale: 1, transition: { duration: 0.6, ease: EASE_OUT_EXPO } });
        await animated(tile.start({ opacity: 0, transition: { duration: 0.45, ease: EASE_OUT } }), 0.45);
      } catch {
        // a torn-down page has nothing left to animate
      }
      if (alive.current) setSplashVisible(false);
    };
    void run();
  }, [tile, overlay, shell]);

  const resetRun = useCallback(() => {
    setSteps({});
    setProgress({});
    setError(null);
  }, []);

  const beginInstall = useCallback(
    (opts: InstallOptions) => {
      lastInstallOptions.current = opts;
      resetRun();
      setScreen('install');
      invokeCommand('start_install', { opts }).catch((err) => {
        if (!alive.current) return;
        setError({ step: 'payload', message: errorText(err), logTail: [] });
        chimeError();
      });
    },
    [resetRun],
  );

  const beginRemoval = useCallback(
    (removeUserData: boolean) => {
      resetRun();
      setScreen('removing');
      invokeCommand('start_uninstall', { opts: { remove_user_data: removeUserData } }).catch((err) => {
        if (!alive.current) return;
        setError({ step: 'remove_app', message: errorText(err), logTail: [] });
        chimeError();
      });
    },
    [resetRun],
  );

  const onRetry = useCallback(() => {
    const s = screenRef.current;
    if (s === 'install' && lastInstallOptions.current) beginInstall(lastInstallOptions.current);
    else if (s === 'removing') beginRemoval(false);
  }, [beginInstall, beginRemoval]);

  const finish = useCallback((launch: boolean) => {
    invokeCommand('finish', { launch }).catch(() => {});
  }, []);

  // The row list is recomputed only when the plan or the screen changes.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const rows = useMemo(() => buildRows(plan, lastInstallOptions.current), [plan, screen]);

  let content: React.ReactNode = null;
  switch (screen) {
    case 'boot':
      content = <BootView bootError={bootError} />;
      break;
    case 'welcome':
      if (plan) content = <WelcomeScreen plan={plan} selfUpdate={selfUpdate} onContinue={() => setScreen('options')} />;
      break;
    case 'options':
      if (plan) content = <OptionsScreen plan={plan} onBack={() => setScreen('welcome')} onInstall={beginInstall} />;
      break;
    case 'install':
    case 'removing':
      content = (
        <ProgressScreen
          title={progressTitle(screen, plan)}
          rows={rows}
          steps={steps}
          progress={progress}
          logs={logs}
          error={error}
          onRetry={onRetry}
        />
      );
      break;
    case 'done':
      if (plan && done)
        content = (
          <DoneScreen mode={plan.mode} done={done} onLaunch={() => finish(true)} onClose={() => finish(false)} />
        );
      break;
    case 'confirm':
      if (plan) content = <ConfirmRemoveScreen plan={plan} onConfirm={beginRemoval} />;
      break;
  }

  return (
    <>
      <motion.div
        data-testid="shell"
        className="setup-shell workspace-grid flex h-full flex-col overflow-hidden rounded-[10px] border border-hairline-2"
        initial={{ opacity: 0 }}
        animate={shell}
      >
        <TitleBar subtitle={subtitleFor(plan)} />
        <main className="relative min-h-0 flex-1">
          <AnimatePresence mode="wait">
            <motion.div
              key={screen}
              data-screen={screen}
              className="h-full"
              initial={{ opacity: 0, y: 10 }}
              animate={{ opacity: 1, y: 0 }}
              exit={{ opacity: 0, y: -8 }}
              transition={{ duration: 0.28, ease: EASE_OUT_EXPO }}
            >
              {content}
            </motion.div>
          </AnimatePresence>
        </main>
      </motion.div>

      {splashVisible && (
        <div
          data-testid="intro"
          className="pointer-events-none fixed inset-0 z-[12000] flex items-center justify-center"
        >
          <motion.div
            className="beacon h-20 w-20 rounded-[24px] bg-surface-2"
            initial={{ scale: 0.4, opacity: 0 }}
            animate={tile}
          >
            <div
              className="breathe absolute inset-4 rounded-[14px] [background:var(--aurora)]"
              style={{ animationDuration: '2.4s' }}
            />
            <motion.div
              className="absolute inset-0 rounded-[24px] [background:var(--aurora)]"
              initial={{ opacity: 0 }}
              animate={overlay}
            />
          </motion.div>
        </div>
      )}
    </>
  );
}

export default SetupApp;
