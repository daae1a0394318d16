import { useCallback, useRef } from 'react';
import { errorText, invokeCommand } from '../bridge';
import type { InstallOptions, ScreenId } from '../types';
import { useAlive } from './useAlive';
import type { RunError } from './useRunOutcome';

export interface RunControllerInputs {
  screen: ScreenId;
  setScreen(screen: ScreenId): void;
  /** Empties the rows' states, the percentages and the error; the log stays. */
  resetRun(): void;
  fail(error: RunError): void;
}

export interface RunController {
  beginInstall(opts: InstallOptions): void;
  beginRemoval(removeUserData: boolean): void;
  onRetry(): void;
  /** From a refused or failed installation back to the options screen, its choices kept. */
  backToOptions(): void;
  /** From the options screen back to the welcome screen; the options start afresh next time. */
  backToWelcome(): void;
  /** The page's last word; only the first call reaches the native side. */
  finish(launch: boolean): void;
  /** The options of the last start_install: remembered, never displayed, no redraw of its own. */
  lastInstallOptions: { readonly current: InstallOptions | null };
  /** What the options screen shows when it opens: the kept choices, or none for the defaults. */
  keptOptions: { readonly current: InstallOptions | null };
}

/** Starts, retries and finishes the installation and the removal. */
export function useRunController({ screen, setScreen, resetRun, fail }: RunControllerInputs): RunController {
  const lastInstallOptions = useRef<InstallOptions | null>(null);
  const keptOptions = useRef<InstallOptions | null>(null);
  const finished = useRef(false);
  const screenRef = useRef<ScreenId>(screen);
  screenRef.current = screen;
  const alive = useAlive();

  const beginInstall = useCallback(
    (opts: InstallOptions) => {
      lastInstallOptions.current = opts;
      resetRun();
      setScreen('install');
      invokeCommand('start_install', { opts }).catch((err) => {
        if (alive.current) fail({ step: 'payload', message: errorText(err), logTail: [] });
      });
    },
    [resetRun, setScreen, fail, alive],
  );

  const beginRemoval = useCallback(
    (removeUserData: boolean) => {
      resetRun();
      setScreen('removing');
      invokeCommand('start_uninstall', { opts: { remove_user_data: removeUserData } }).catch((err) => {
        if (alive.current) fail({ step: 'remove_app', message: errorText(err), logTail: [] });
      });
    },
    [resetRun, setScreen, fail, alive],
  );

  // A retried removal never removes the user data.
  const onRetry = useCallback(() => {
    const s = screenRef.current;
    if (s === 'install' && lastInstallOptions.current) beginInstall(lastInstallOptions.current);
    else if (s === 'removing') beginRemoval(false);
  }, [beginInstall, beginRemoval]);

  const backToOptions = useCallback(() => {
    keptOptions.current = lastInstallOptions.current;
    setScreen('options');
  }, [setScreen]);

  const backToWelcome = useCallback(() => {
    keptOptions.current = null;
    setScreen('welcome');
  }, [setScreen]);

  // A double click on the done screen would otherwise start the application twice.
  const finish = useCallback((launch: boolean) => {
    if (finished.current) return;
    finished.current = true;
    invokeCommand('finish', { launch }).catch(() => {});
  }, []);

  return { beginInstall, beginRemoval, onRetry, backToOptions, backToWelcome, finish, lastInstallOptions, keptOptions };
}
