import { useEffect, useRef } from 'react';

/** True while the component is mounted: answers that arrive after its teardown are dropped. */
export function useAlive(): { readonly current: boolean } {
  const alive = useRef(false);
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);
  return alive;
}
