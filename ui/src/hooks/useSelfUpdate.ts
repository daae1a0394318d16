import { useCallback, useRef, useState } from 'react';
import { invokeCommand } from '../bridge';
import type { UpdateInfo } from '../types';
import { useAlive } from './useAlive';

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
  const alive = useAlive();
  const apply = useCallback(
    (offer: UpdateInfo) => {
      if (running.current) return;
      running.current = true;
      setPending(true);
      invokeCommand('self_update_apply', { version: offer.version, url: offer.url, sha256: offer.sha256 }).catch(
        () => {
          running.current = false;
          if (alive.current) setPending(false);
        },
      );
    },
    [alive],
  );
  return { pending, apply };
}
