// The page's pure rules (texts, rows, percentages, the log buffer and the follow rule), kept apart
// from the components so they can be tested as tables.
import type {
  DepStatus,
  InstallOptions,
  LogStream,
  Row,
  ScreenId,
  SetupPlan,
  StepId,
  StepProgress,
  StepRecords,
} from './types';

export const LOG_LIMIT = 500;
/** Distance from the bottom, in px, under which the log keeps following. */
export const FOLLOW_THRESHOLD = 24;

// ---- title bar and progress title ----

export function subtitleFor(plan: SetupPlan | null | undefined): string {
  if (!plan) return 'Setup';
  if (plan.mode === 'uninstall') return 'Desinstalar';
  if (plan.existing) {
    return plan.existing.version === plan.app_version
      ? `Modificar · v${plan.app_version}`
      : `Atualizar · v${plan.app_version}`;
  }
  return `Setup · v${plan.app_version}`;
}

export function progressTitle(screen: ScreenId, plan: SetupPlan | null | undefined): string {
  if (screen === 'removing') return 'Removendo o Vantorin';
  if (plan?.existing) {
    return plan.existing.version === plan.app_version ? 'Modificando o Vantorin' : 'Atualizando o Vantorin';
  }
  return 'Instalando o Vantorin';
}

// ---- welcome screen ----

export type WelcomeCase = 'fix' | 'modify' | 'update' | 'install';

export function welcomeCase(plan: SetupPlan): WelcomeCase {
  const ex = plan.existing;
  if (!ex) return 'install';
  if (ex.version !== plan.app_version) return 'update';
  return plan.app_fix > (ex.fix ?? 0) ? 'fix' : 'modify';
}

export interface WelcomeTexts {
  kind: WelcomeCase;
  headline: string;
  body: string;
  button: string;
  tag: string;
}

export function welcomeTexts(plan: SetupPlan): WelcomeTexts {
  const kind = welcomeCase(plan);
  const v = plan.app_version;
  const fix = plan.app_fix;
  const ex = plan.existing;
  let headline: string;
  let body: string;
  let button: string;
  switch (kind) {
    case 'fix': {
      const have = ex && ex.fix ? `correção ${ex.fix}` : 'versão base';
      headline = 'Aplicar correção';
      body =
        `A correção ${fix} da versão ${v} está pronta para ser aplicada (você tem a ${have}). ` +
        'O app é substituído no lugar — suas configurações e sessões são preservadas.';
      button = 'Aplicar correção';
      break;
    }
    case 'modify':
      headline = 'Modificar o Vantorin';
      body =
        `Você já está na versão ${v}${fix > 0 ? ` (correção ${fix})` : ''}. ` +
        'Ajuste os componentes (atalhos, comando do terminal, dependências opcionais) ou reinstale o app — ' +
        'suas configurações e sessões são preservadas.';
      button = 'Modificar';
      break;
    case 'update':
      headline = 'Atualizar o Vantorin';
      body =
        `A versão ${v} vai substituir a instalação atual (${ex?.version || 'desconhecida'}). ` +
        'Suas configurações e sessões são preservadas.';
      button = 'Atualizar';
      break;
    default:
      headline = 'Bem-vindo ao Vantorin';
      body =
        'Seu squad de agentes de código. O instalador vai preparar tudo: dependências, o app e a ' +
        'integração com o Windows — com progresso ao vivo.';
      button = 'Instalar';
  }
  const tag =
    `v${v}${fix > 0 ? ` · correção ${fix}` : ''}` +
    (kind === 'modify' ? ' instalada · Windows · sem admin' : ' · Windows · instalação por usuário (sem admin)');
  return { kind, headline, body, button, tag };
}

export interface TextPiece {
  text: string;
  bold?: boolean;
}

/** The self-update banner's sentence, with its bold pieces. */
export function bannerPieces(update: { version: string; fix: number }): TextPiece[] {
  if (update.fix > 0) {
    return [
      { text: 'Este instalador está desatualizado — a ' },
      { text: `correção ${update.fix}`, bold: true },
      { text: ' da versão ' },
      { text: `v${update.version}`, bold: true },
      { text: ' está disponível no servidor.' },
    ];
  }
  return [
    { text: 'Este instalador está desatualizado — a versão ' },
    { text: `v${update.version}`, bold: true },
    { text: ' está disponível no servidor.' },
  ];
}

// ---- options screen ----

/** The plan's entry for a tool: looked up by id, the later of two entries with the same id counts. */
export function findDep(deps: DepStatus[] | null | undefined, id: StepId): DepStatus | undefined {
  let found: DepStatus | undefined;
  for (const d of deps ?? []) if (d.id === id) found = d;
  return found;
}

export function depFound(deps: DepStatus[] | null | undefined, id: StepId): boolean {
  return findDep(deps, id)?.found === true;
}

/** The folder after the picker answered; null when the folder stays as it was. */
export function folderFromPick(answer: unknown): string | null {
  if (typeof answer !== 'string' || answer === '') return null;
  if (answer.toLowerCase().endsWith('vantorin')) return answer;
  return `${answer}\\Vantorin`;
}

export interface OptionChoices {
  folder: string;
  desktop: boolean;
  path: boolean;
  node: boolean;
  gh: boolean;
  kill: boolean;
}

export function initialChoices(plan: SetupPlan): OptionChoices {
  return {
    folder: plan.default_dir,
    desktop: true,
    path: true,
    node: !depFound(plan.deps, 'node'),
    gh: !depFound(plan.deps, 'gh'),
    kill: true,
  };
}

/**
 * The choices that gave `opts`, shown again when the user goes back to change the folder or an
 * option after a refused or failed installation. A tool the plan found stays as the defaults
 * have it: its card is disabled and nothing was asked of it.
 */
export function choicesFromOptions(plan: SetupPlan, opts: InstallOptions): OptionChoices {
  const defaults = initialChoices(plan);
  return {
    folder: opts.install_dir,
    desktop: opts.desktop_shortcut,
    path: opts.add_to_path,
    node: depFound(plan.deps, 'node') ? defaults.node : opts.install_node,
    gh: depFound(plan.deps, 'gh') ? defaults.gh : opts.install_gh,
    kill: opts.kill_running,
  };
}

export function buildInstallOptions(plan: SetupPlan, c: OptionChoices): InstallOptions {
  return {
    install_dir: c.folder,
    desktop_shortcut: c.desktop,
    add_to_path: c.path,
    kill_running: c.kill,
    install_node: !depFound(plan.deps, 'node') && c.node,
    install_gh: !depFound(plan.deps, 'gh') && c.gh,
  };
}

// ---- progress screen ----

export const INSTALL_ROWS: Row[] = [
  { id: 'webview2', label: 'Microsoft WebView2' },
  { id: 'git', label: 'Git' },
  { id: 'claude', label: 'Claude Code CLI' },
  { id: 'node', label: 'Node.js LTS' },
  { id: 'gh', label: 'GitHub CLI' },
  { id: 'payload', label: 'Vantorin (app)' },
  { id: 'shortcuts', label: 'Atalhos' },
  { id: 'path', label: 'Comando do terminal (PATH)' },
  { id: 'registry', label: 'Desinstalador + registro' },
];

export const REMOVAL_ROWS: Row[] = [
  { id: 'close_app', label: 'Fechar o Vantorin' },
  { id: 'remove_shortcuts', label: 'Atalhos' },
  { id: 'remove_path', label: 'Comando do terminal (PATH)' },
  { id: 'remove_registry', label: 'Registro do Windows' },
  { id: 'remove_app', label: 'Arquivos do app' },
  { id: 'remove_data', label: 'Seus dados e configurações' },
];

export function buildRows(plan: SetupPlan | null | undefined, last: InstallOptions | null | undefined): Row[] {
  if (!plan) return [];
  if (plan.mode === 'uninstall') return REMOVAL_ROWS;
  return INSTALL_ROWS.filter((r) => {
    if (r.id === 'node') return last?.install_node === true;
    if (r.id === 'gh') return last?.install_gh === true;
    return true;
  });
}

export function overallPercent(
  rows: Row[],
  steps: StepRecords,
  progress: StepProgress,
): number {
  if (rows.length === 0) return 0;
  let sum = 0;
  for (const r of rows) {
    const status = steps[r.id]?.status ?? 'pending';
    if (status === 'ok' || status === 'skipped' || status === 'failed') sum += 1;
    else if (status === 'running') {
      const pct = progress[r.id];
      sum += typeof pct === 'number' ? pct / 100 : 0.35;
    }
  }
  return Math.min(100, Math.floor((sum / rows.length) * 100 + 0.5));
}

/** The log after a batch of lines, in their order: never more than LOG_LIMIT entries, the newest last. */
export function appendLogs<T>(logs: readonly T[], batch: readonly T[]): T[] {
  const kept = Math.max(0, LOG_LIMIT - batch.length);
  return [...logs.slice(Math.max(0, logs.length - kept)), ...batch.slice(-LOG_LIMIT)];
}

/** The log after one more line: never more than LOG_LIMIT entries, the newest last. */
export function appendLog<T>(logs: readonly T[], entry: T): T[] {
  return appendLogs(logs, [entry]);
}

export function shouldFollow(scrollHeight: number, scrollTop: number, clientHeight: number): boolean {
  return scrollHeight - scrollTop - clientHeight < FOLLOW_THRESHOLD;
}

// Made at the first log line, not as the page loads: setting up a formatter loads the locale's
// data, which takes longer than anything else the page's script does before its first render.
let timeFormat: Intl.DateTimeFormat | null = null;

export function logTime(ts: number): string {
  timeFormat ??= new Intl.DateTimeFormat('pt-BR', {
    hour: '2-digit',
    minute: '2-digit',
    second: '2-digit',
    hourCycle: 'h23',
  });
  return timeFormat.format(new Date(ts));
}

export function logColor(stream: LogStream): string | undefined {
  switch (stream) {
    case 'stderr':
      return 'var(--warn)';
    case 'info':
      return 'var(--acc)';
    case 'stdout':
      return 'var(--ink-2)';
    default:
      return undefined;
  }
}

/** Elapsed seconds with exactly one decimal and a point (12345 ms gives "12.3"). */
export function elapsedText(ms: number): string {
  return (Math.round(ms / 100) / 10).toFixed(1);
}
