// The page's only way to the native side: the global the window host injects
// (docs/page-bridge.md). It is read afresh on every use; without it there is no bridge.

export interface BridgeEvent {
  event: string;
  id: number;
  payload: unknown;
}

export interface VantorinBridge {
  invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
  event: {
    listen(name: string, cb: (e: BridgeEvent) => void): Promise<() => void>;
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

export function invokeCommand<T = unknown>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const b = getBridge();
  if (!b) return Promise.reject(new Error(NO_BRIDGE_MESSAGE));
  try {
    return Promise.resolve(b.invoke(cmd, args)) as Promise<T>;
  } catch (err) {
    return Promise.reject(err);
  }
}

export function listenEvent<P = unknown>(name: string, handler: (payload: P) => void): Promise<() => void> {
  const b = getBridge();
  if (!b) return Promise.resolve(() => {});
  return b.event.listen(name, (e) => handler(e.payload as P));
}

function windowOp(op: 'minimize' | 'close'): void {
  const w = getBridge()?.window;
  const fn = w?.[op];
  if (typeof fn !== 'function') return;
  try {
    void Promise.resolve(fn.call(w)).catch(() => {});
  } catch {
    // a refused window operation changes nothing on the page
  }
}

export function minimizeWindow(): void {
  windowOp('minimize');
}

export function closeWindow(): void {
  windowOp('close');
}
