import { useEffect, type RefObject } from 'react';
import type { useAnimationControls } from 'framer-motion';
import { getBridge } from '../bridge';
import { EASE_IN } from '../motion';
import { unlistenWhenReady } from './useBridgeEvent';

export type Controls = ReturnType<typeof useAnimationControls>;

const FADE_MS = 180;
const FADED = { opacity: '0', transform: 'translateY(10px) scale(0.96)' };

/**
 * Fades the shell out, counted from the moment "app://closing" came: the native side
 * ends the window 210 ms after it sent the event, so the fade may not lose a frame or two
 * waiting for an animation library's next frame to start. Started directly on the element, its
 * clock set to the moment the event came (the timeline's own time stands still while nothing
 * moves); a second event leaves the running fade alone.
 */
export function fadeOutShell(shell: HTMLElement): void {
  if (shell.dataset.closing) return;
  shell.dataset.closing = 'true';
  const now = getComputedStyle(shell);
  const fade = shell.animate([{ opacity: now.opacity, transform: now.transform }, FADED], {
    duration: FADE_MS,
    easing: `cubic-bezier(${EASE_IN.join(', ')})`,
    fill: 'both',
  });
  fade.startTime = performance.now();
}

/**
 * Each "app://closing" fades the shell out within the time the native side waits before it ends
 * the window. It listens to the bridge directly: without a bridge nothing is registered.
 */
export function useClosingFade(shell: RefObject<HTMLElement | null>): void {
  useEffect(() => {
    const bridge = getBridge();
    if (!bridge) return;
    let live = true;
    let subscription: Promise<() => void>;
    try {
      subscription = Promise.resolve(
        bridge.event.listen('app://closing', () => {
          if (live && shell.current) fadeOutShell(shell.current);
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
