import { useEffect, useRef } from 'react';
import { listenEvent } from '../bridge';
import type { EventName, Events } from '../types';

/** Calls the unlisten function once the subscription has completed; a failed one needs nothing. */
export function unlistenWhenReady(subscription: Promise<() => void>): void {
  subscription.then(
    (unlisten) => {
      try {
        unlisten();
      } catch {
        // nothing to do
      }
    },
    () => {},
  );
}

/**
 * Subscribes to one bridge event while the component is mounted and hands each payload to the
 * latest `handler`. A payload that arrives after the teardown is dropped.
 */
export function useBridgeEvent<E extends EventName>(name: E, handler: (payload: Events[E]) => void): void {
  const latest = useRef(handler);
  useEffect(() => {
    latest.current = handler;
  });
  useEffect(() => {
    let live = true;
    const subscription = listenEvent(name, (payload) => {
      if (live) latest.current(payload);
    });
    return () => {
      live = false;
      unlistenWhenReady(subscription);
    };
  }, [name]);
}
