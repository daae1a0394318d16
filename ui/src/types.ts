// The JSON the page exchanges with the native side: the commands it calls (name → arguments and
// answer), the events it receives (name → payload), and the shapes they carry.

export type Mode = 'install' | 'uninstall';

/** A step of the installation or of the removal, by its JSON name. */
export type StepId =
  | 'webview2'
  | 'git'
  | 'claude'
  | 'node'
  | 'gh'
  | 'payload'
  | 'shortcuts'
  | 'path'
  | 'registry'
  | 'close_app'
  | 'remove_shortcuts'
  | 'remove_path'
  | 'remove_registry'
  | 'remove_app'
  | 'remove_data';

export type StepStatus = 'pending' | 'running' | 'ok' | 'skipped' | 'failed';

export type LogStream = 'stdout' | 'stderr' | 'info';

export interface ExistingInstall {
  dir: string;
  version: string;
  fix: number;
}

export interface DepStatus {
  id: StepId;
  found: boolean;
  version: string | null;
  path: string | null;
}

export interface SetupPlan {
  mode: Mode;
  app_version: string;
  app_fix: number;
  payload_empty: boolean;
  default_dir: string;
  existing: ExistingInstall | null;
  deps: DepStatus[];
  webview2: string | null;
  origin: string | null;
  app_running: boolean;
  /** The run this setup program has started, as the page was told of it, or null before any. */
  run: RunRecord | null;
}

/**
 * A run as the native side recorded what it sent: a page loaded while it goes on (or after it
 * ended) shows it from here and follows its events from then on.
 */
export type RunRecord = (
  | { kind: 'install'; options: InstallOptions }
  | { kind: 'removal'; options: UninstallOptions }
) & {
  /** The last "setup://step" of each step that reported, in the order they first did. */
  steps: StepEvent[];
  /** The last "setup://progress" of each step that reported one. */
  progress: ProgressEvent[];
  done: DoneEvent | null;
  /** The last "setup://error", if the run failed. */
  error: ErrorEvent | null;
};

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

export interface UninstallOptions {
  remove_user_data: boolean;
}

export interface StepEvent {
  detail: string | null;
  id: StepId;
  status: StepStatus;
}

export interface LogEvent {
  line: string;
  step: StepId;
  stream: LogStream;
  ts: number;
}

export interface ProgressEvent {
  msg: string | null;
  pct: number | null;
  step: StepId;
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
  step: StepId;
}

/** A command without arguments takes an empty object. */
export type NoArgs = Record<string, never>;

/** The program's commands: what each takes and what it answers. */
export interface Commands {
  setup_plan: { args: NoArgs; answer: SetupPlan };
  get_mode: { args: NoArgs; answer: Mode };
  show_window: { args: NoArgs; answer: null };
  pick_install_dir: { args: NoArgs; answer: string | null };
  start_install: { args: { opts: InstallOptions }; answer: null };
  start_uninstall: { args: { opts: UninstallOptions }; answer: null };
  finish: { args: { launch: boolean }; answer: null };
  self_update_check: { args: NoArgs; answer: UpdateInfo | null };
  self_update_apply: { args: { version: string; url: string; sha256: string }; answer: null };
}

export type CommandName = keyof Commands;
export type CommandArgs<C extends CommandName> = Commands[C]['args'];
export type CommandAnswer<C extends CommandName> = Commands[C]['answer'];

/** The events the native side sends to the page, and their payloads. */
export interface Events {
  'setup://step': StepEvent;
  'setup://progress': ProgressEvent;
  'setup://log': LogEvent;
  'setup://done': DoneEvent;
  'setup://error': ErrorEvent;
  'app://closing': null;
}

export type EventName = keyof Events;

export interface StepRecord {
  status: StepStatus;
  detail: string | null;
}

/** The last record of each step that reported one. */
export type StepRecords = Partial<Record<StepId, StepRecord>>;
/** The last percentage of each step that reported one. */
export type StepProgress = Partial<Record<StepId, number | null>>;

export interface Row {
  id: StepId;
  label: string;
}

export type ScreenId = 'boot' | 'welcome' | 'options' | 'install' | 'removing' | 'confirm' | 'done';
