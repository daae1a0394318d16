import { useCallback, useRef, useState } from 'react';
import { applySelfUpdate } from '../commands';
import type { UpdateInfo } from '../types';

export interface SelfUpdate {
  /** A download of the newer setup program runs; kept whatever screen shows meanwhile. */
  pending: boolean;
  /** Downloads and starts `offer`; on success the native side ends this process. */
  apply(offer: UpdateInfo): void;
}

/**
 * The self-update download, one at a time: a second press before the button is drawn disabled
 * starts nothing (its refusal would otherwise clear the pending state of the first). A failure
 * lets the user try again and shows nothing else.
 */
export function useSelfUpdate(): SelfUpdate {
  const [pending, setPending] = useState(false);
  const running = useRef(false);
  const apply = useCallback((offer: UpdateInfo) => {
    if (running.current) return;
    running.current = true;
    setPending(true);
    applySelfUpdate(offer).catch(() => {
      running.current = false;
      setPending(false);
    });
  }, []);
  return { pending, apply };
}
