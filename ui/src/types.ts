// JSON shapes the page receives and sends (Parts 1.103, 1.106, 1.109).

export type Mode = 'install' | 'uninstall';

export interface ExistingInstall {
  dir: string;
  version: string;
  fix: number;
}

export interface DepStatus {
  id: string;
  found: boolean;
  version: string | null;
  path: string | null;
}

export interface SetupPlan {
  mode: Mode | string;
  app_version: string;
  app_fix: number;
  payload_empty: boolean;
  default_dir: string;
  existing: ExistingInstall | null;
  deps: DepStatus[];
  webview2: string | null;
  origin: string | null;
  app_running: boolean;
}

export interface UpdateInfo {
  version: string;
  fix: number;
  url: string;
  sha256: string;
  notes: string | null;
}

export interface InstallOptions {
  install_dir: string;
  desktop_shortcut: boolean;
  add_to_path: boolean;
  kill_running: boolean;
  install_node: boolean;
  install_gh: boolean;
}

export type StepStatus = 'pending' | 'running' | 'ok' | 'skipped' | 'failed';

export interface StepEvent {
  detail: string | null;
  id: string;
  status: StepStatus | string;
}

export interface LogEvent {
  line: string;
  step: string;
  stream: string;
  ts: number;
}

export interface ProgressEvent {
  msg: string | null;
  pct: number | null;
  step: string;
}

export interface DoneEvent {
  elapsedMs: number;
  installDir: string;
  ok: boolean;
  warnings: string[];
}

export interface ErrorEvent {
  logTail: string[];
  message: string;
  step: string;
}

export interface StepRecord {
  status: string;
  detail: string | null;
}

export interface Row {
  id: string;
  label: string;
}

export type ScreenId = 'boot' | 'welcome' | 'options' | 'install' | 'removing' | 'confirm' | 'done';
