// Every request the page makes of the native side, by what it asks for: the screens and hooks call
// these, never the bridge's transport directly, so the page's whole vocabulary stands in one place.
import { invokeCommand, windowOperation } from './bridge';
import type { UpdateInfo } from './types';
import type { RunStart } from './state/flow';

export function askSetupPlan() {
  return invokeCommand('setup_plan');
}

export function showWindow() {
  return invokeCommand('show_window');
}

export function checkSelfUpdate() {
  return invokeCommand('self_update_check');
}

/** Downloads and starts `offer`; on success the native side ends this process. */
export function applySelfUpdate(offer: UpdateInfo) {
  return invokeCommand('self_update_apply', { version: offer.version, url: offer.url, sha256: offer.sha256 });
}

export function pickInstallDir() {
  return invokeCommand('pick_install_dir');
}

/** Starts the installation or the removal; a rejection is the native side's refusal. */
export function startRun(start: RunStart) {
  return start.kind === 'install'
    ? invokeCommand('start_install', { opts: start.opts })
    : invokeCommand('start_uninstall', { opts: { remove_user_data: start.removeUserData } });
}

export function finish(launch: boolean) {
  return invokeCommand('finish', { launch });
}

export function minimizeWindow(): void {
  windowOperation('minimize');
}

export function closeWindow(): void {
  windowOperation('close');
}
