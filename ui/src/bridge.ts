// The page's only way to the native side: the global the window host injects
// (docs/page-bridge.md). It is read afresh on every use; without it there is no bridge.
// `invokeCommand` and `listenEvent` take their names, arguments, answers and payloads from the
// command and event maps of types.ts, so a wrong name or argument does not compile.
import type { CommandAnswer, CommandArgs, CommandName, EventName, Events, NoArgs } from './types';

export interface BridgeEvent {
  event: string;
  id: number;
  payload: unknown;
}

/** The global as the host injects it: one transport for the program's commands and the shell's operations. */
export interface VantorinBridge {
  invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
  event: {
    listen(name: EventName, cb: (e: BridgeEvent) => void): Promise<() => void>;
  };
  window?: {
    minimize(): Promise<void>;
    close(): Promise<void>;
    startDragging?(): Promise<void>;
    toggleMaximize?(): Promise<void>;
  };
  dialog?: { open(options?: Record<string, unknown>): Promise<unknown> };
}

declare global {
  interface Window {
    __VANTORIN__?: VantorinBridge;
  }
}

/** The page's own error for a missing bridge. */
export const NO_BRIDGE_MESSAGE =
  'Ponte com o instalador indisponível — abra esta página pelo executável do Vantorin Setup.';

export function getBridge(): VantorinBridge | undefined {
  if (typeof window === 'undefined') return undefined;
  const b = window.__VANTORIN__;
  return b && typeof b === 'object' ? b : undefined;
}

/** A failure converted to text: a native error is a plain string and stands unchanged. */
export function errorText(err: unknown): string {
  if (typeof err === 'string') return err;
  if (err instanceof Error) return err.message;
  return String(err);
}

/** The arguments of a command: optional for one that takes none. */
export type ArgsParameter<C extends CommandName> = [CommandArgs<C>] extends [NoArgs]
  ? [args?: CommandArgs<C>]
  : [args: CommandArgs<C>];

export function invokeCommand<C extends CommandName>(cmd: C, ...rest: ArgsParameter<C>): Promise<CommandAnswer<C>> {
  const b = getBridge();
  if (!b) return Promise.reject(new Error(NO_BRIDGE_MESSAGE));
  const args: Record<string, unknown> = rest[0] ?? {};
  try {
    return Promise.resolve(b.invoke(cmd, args)) as Promise<CommandAnswer<C>>;
  } catch (err) {
    return Promise.reject(err);
  }
}

export function listenEvent<E extends EventName>(name: E, handler: (payload: Events[E]) => void): Promise<() => void> {
  const b = getBridge();
  if (!b) return Promise.resolve(() => {});
  return b.event.listen(name, (e) => handler(e.payload as Events[E]));
}

/**
 * Asks the window facility for `op`, if the bridge has one; a missing facility or a refusal
 * changes nothing on the page.
 */
export function windowOperation(op: 'minimize' | 'close'): void {
  const w = getBridge()?.window;
  const fn = w?.[op];
  if (typeof fn !== 'function') return;
  try {
    void Promise.resolve(fn.call(w)).catch(() => {});
  } catch {
    // a refused window operation changes nothing on the page
  }
}
