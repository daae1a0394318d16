import { useLayoutEffect, useState } from 'react';
import { useAnimationControls } from 'framer-motion';
import { showWindow } from '../commands';
import { EASE_IN, EASE_IN_OUT, EASE_OUT, EASE_OUT_EXPO } from '../motion';
import { chimeIntro } from '../sound';
import type { Controls } from './useClosingFade';

// The window is asked for once per page load, even when the intro's effect runs twice (strict
// mode): the second run waits for the same answer, the first one having been cleaned up.
let windowShown: Promise<void> | null = null;

/** Test helper: a new page load. */
export function resetIntroForTests(): void {
  windowShown = null;
}

/** The scale at which the intro's tile covers the window's diagonal. */
export function coverScale(width: number, height: number): number {
  return Math.hypot(width, height) / 80 + 0.5;
}

function twoFrames(): Promise<void> {
  return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve())));
}

function sleep(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

/**
 * Waits for an animation to end, or for its duration plus a margin: a web view that stops
 * reporting the end of an animation (seen in a busy headless Chromium) must not leave the
 * shell hidden behind the intro.
 */
function animated(run: Promise<unknown>, seconds: number): Promise<unknown> {
  return Promise.race([run, sleep(seconds * 1000 + 400)]);
}

export interface Intro {
  tile: Controls;
  overlay: Controls;
  /** The intro layer is present. */
  visible: boolean;
}

/**
 * Shows the window, then grows the tile, covers the window with it, reveals the shell beneath
 * and fades the tile away; the layer goes at the end.
 */
export function useIntro(shell: Controls): Intro {
  const tile = useAnimationControls();
  const overlay = useAnimationControls();
  const [visible, setVisible] = useState(true);

  // A layout effect: the window is asked for as soon as the first render is in the document,
  // before the effects of the whole page run (the animations' set-up, the subscriptions, the
  // start-up calls), which follow at once in the same task.
  useLayoutEffect(() => {
    let live = true;
    // A refusal is ignored: the intro continues.
    windowShown ??= showWindow().then(
      () => {},
      () => {},
    );
    const shown = windowShown;
    const run = async () => {
      await shown;
      try {
        await twoFrames();
        if (!live) return; // taken down meanwhile: nothing left to show
        chimeIntro();
        await animated(tile.start({ scale: 1, opacity: 1, transition: { duration: 0.45, ease: EASE_OUT_EXPO } }), 0.45);
        await sleep(280);
        const g = coverScale(window.innerWidth, window.innerHeight);
        void overlay.start({ opacity: 1, transition: { duration: 0.3, ease: EASE_IN } });
        await animated(tile.start({ scale: g, transition: { duration: 0.55, ease: EASE_IN_OUT } }), 0.55);
        shell.set({ opacity: 1, scale: 0.985, y: 0 });
        void shell.start({ scale: 1, transition: { duration: 0.6, ease: EASE_OUT_EXPO } });
        await animated(tile.start({ opacity: 0, transition: { duration: 0.45, ease: EASE_OUT } }), 0.45);
      } catch {
        // a torn-down page has nothing left to animate
      }
      if (live) setVisible(false);
    };
    void run();
    return () => {
      live = false;
    };
  }, [tile, overlay, shell]);

  return { tile, overlay, visible };
}
