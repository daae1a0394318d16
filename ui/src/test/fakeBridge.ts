// A scripted bridge of the same shape as the one the window host injects (docs/page-bridge.md).
import type { BridgeEvent, VantorinBridge } from '../bridge';
import type { DepStatus, InstallOptions, RunRecord, SetupPlan, StepId } from '../types';

export interface Call {
  cmd: string;
  args: Record<string, unknown> | undefined;
}

type Answer = (args: Record<string, unknown> | undefined, n: number) => unknown;

export interface FakeBridge {
  bridge: VantorinBridge;
  calls: Call[];
  windowCalls: string[];
  /** Every invoke and listen request, in order ("invoke:setup_plan", "listen:setup://log"). */
  order: string[];
  /** Set an answer: a function, a value, or a rejection made with `reject(...)`. */
  answer(cmd: string, a: Answer | unknown): void;
  emit(name: string, payload: unknown): void;
  listenerCount(name: string): number;
  callsOf(cmd: string): Call[];
}

const REJECT = Symbol('reject');
export function reject(value: unknown) {
  return { [REJECT]: value };
}

export function makeBridge(initial: Record<string, unknown> = {}): FakeBridge {
  const answers = new Map<string, unknown>(Object.entries(initial));
  const listeners = new Map<string, Set<(e: BridgeEvent) => void>>();
  const calls: Call[] = [];
  const windowCalls: string[] = [];
  const order: string[] = [];
  let id = 1;
  const bridge: VantorinBridge = {
    invoke(cmd, args) {
      calls.push({ cmd, args });
      order.push(`invoke:${cmd}`);
      const n = calls.filter((c) => c.cmd === cmd).length;
      let a = answers.get(cmd);
      if (typeof a === 'function') {
        try {
          a = (a as Answer)(args, n);
        } catch (err) {
          return Promise.reject(err);
        }
      }
      if (a && typeof a === 'object' && REJECT in a) return Promise.reject((a as Record<symbol, unknown>)[REJECT]);
      if (a instanceof Promise) return a;
      return Promise.resolve(a === undefined ? null : a);
    },
    event: {
      listen(name, cb) {
        order.push(`listen:${name}`);
        if (!listeners.has(name)) listeners.set(name, new Set());
        listeners.get(name)!.add(cb);
        return Promise.resolve(() => {
          listeners.get(name)!.delete(cb);
        });
      },
    },
    window: {
      minimize: () => {
        windowCalls.push('minimize');
        return Promise.resolve();
      },
      close: () => {
        windowCalls.push('close');
        return Promise.resolve();
      },
      startDragging: () => Promise.resolve(),
      toggleMaximize: () => Promise.resolve(),
    },
  };
  return {
    bridge,
    calls,
    windowCalls,
    order,
    answer(cmd, a) {
      answers.set(cmd, a);
    },
    emit(name, payload) {
      for (const cb of [...(listeners.get(name) ?? [])]) cb({ event: name, id: id++, payload });
    },
    listenerCount(name) {
      return listeners.get(name)?.size ?? 0;
    },
    callsOf(cmd) {
      return calls.filter((c) => c.cmd === cmd);
    },
  };
}

export function install(b: FakeBridge): FakeBridge {
  window.__VANTORIN__ = b.bridge;
  return b;
}

export function dep(id: StepId, found: boolean, version: string | null = null): DepStatus {
  return { id, found, version, path: found ? `C:\\bin\\${id}.exe` : null };
}

export function makePlan(over: Partial<SetupPlan> = {}): SetupPlan {
  return {
    mode: 'install',
    app_version: '2.0.1',
    app_fix: 0,
    payload_empty: false,
    default_dir: 'C:\\Users\\ana\\AppData\\Local\\Programs\\Vantorin',
    existing: null,
    deps: [dep('git', true, '2.50.0'), dep('claude', false), dep('node', false), dep('gh', false)],
    webview2: '131.0.2903.70',
    origin: null,
    app_running: false,
    run: null,
    ...over,
  };
}

/** The record of an installation that goes on, as the plan of a page loaded during it tells of it. */
export function runningInstall(options: Partial<InstallOptions> = {}, over: Partial<RunRecord> = {}): RunRecord {
  return {
    kind: 'install',
    options: {
      install_dir: 'C:\\Users\\ana\\AppData\\Local\\Programs\\Vantorin',
      desktop_shortcut: true,
      add_to_path: true,
      kill_running: true,
      install_node: false,
      install_gh: false,
      ...options,
    },
    steps: [
      { detail: 'já presente', id: 'webview2', status: 'skipped' },
      { detail: null, id: 'git', status: 'ok' },
      { detail: null, id: 'claude', status: 'running' },
    ],
    progress: [],
    done: null,
    error: null,
    ...over,
  } as RunRecord;
}
