import { useEffect } from 'react';
import type { useAnimationControls } from 'framer-motion';
import { getBridge } from '../bridge';
import { EASE_IN } from '../motion';
import { unlistenWhenReady } from './useBridgeEvent';

export type Controls = ReturnType<typeof useAnimationControls>;

/**
 * Each "app://closing" fades the shell out within the time the native side waits before it ends
 * the window. It listens to the bridge directly: without a bridge nothing is registered.
 */
export function useClosingFade(shell: Controls): void {
  useEffect(() => {
    const bridge = getBridge();
    if (!bridge) return;
    let live = true;
    let subscription: Promise<() => void>;
    try {
      subscription = Promise.resolve(
        bridge.event.listen('app://closing', () => {
          if (!live) return;
          void shell.start({ opacity: 0, scale: 0.96, y: 10, transition: { duration: 0.18, ease: EASE_IN } });
        }),
      );
    } catch {
      return;
    }
    return () => {
      live = false;
      unlistenWhenReady(subscription);
    };
  }, [shell]);
}
