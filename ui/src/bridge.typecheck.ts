// Compile-time checks of the typed bridge, run by `tsc --noEmit` (part of `npm test`); nothing here
// runs. Each line under @ts-expect-error must fail to compile: when one compiles, tsc reports the
// directive as unused and the test stage fails.
import { invokeCommand, listenEvent } from './bridge';
import type { InstallOptions, StepEvent, StepRecord } from './types';

declare const opts: InstallOptions;

export function wellTyped() {
  void invokeCommand('setup_plan').then((plan) => plan.mode === 'uninstall');
  void invokeCommand('start_install', { opts });
  void invokeCommand('finish', { launch: true });
  void invokeCommand('pick_install_dir').then((dir: string | null) => dir);
  void listenEvent('setup://step', (p) => p.status === 'failed');
  void listenEvent('app://closing', (p: null) => p);
}

export function mistyped() {
  // @ts-expect-error a command that does not exist
  void invokeCommand('start_instal', { opts });
  // @ts-expect-error an argument of the wrong type
  void invokeCommand('start_install', { opts: 42 });
  // @ts-expect-error a missing argument
  void invokeCommand('start_install');
  // @ts-expect-error an argument the command does not take
  void invokeCommand('setup_plan', { mode: 'install' });
  // @ts-expect-error an answer read as something else
  void invokeCommand('setup_plan').then((plan) => plan.app_versoin);
  // @ts-expect-error an event that does not exist
  void listenEvent('setup://stpe', () => {});
  // @ts-expect-error a payload field that does not exist
  void listenEvent('setup://log', (p) => p.text);
  // @ts-expect-error a status that does not exist
  void listenEvent('setup://step', (p) => p.status === 'okay');
  // @ts-expect-error a step id that does not exist
  const event: StepEvent = { detail: null, id: 'payloads', status: 'ok' };
  // @ts-expect-error a status that does not exist
  const record: StepRecord = { status: 'done', detail: null };
  // @ts-expect-error a mode that does not exist
  void invokeCommand('setup_plan').then((plan) => plan.mode === 'remove');
  return [event, record];
}
