import type { ReactNode } from 'react';
import { m } from 'framer-motion';
import { EASE_OUT_EXPO } from '../motion';

export interface EntranceProps {
  /** Where it comes from: so many px below its place, or the scale it grows from. */
  from: { y: number } | { scale: number };
  /** Seconds. */
  duration: number;
  /** Seconds after the screen appears. */
  delay?: number;
  className?: string;
  'data-testid'?: string;
  children: ReactNode;
}

/** A piece of a screen that fades in as it rises or grows into place. */
export function Entrance({ from, duration, delay, children, ...rest }: EntranceProps) {
  const placed = 'y' in from ? { y: 0 } : { scale: 1 };
  return (
    <m.div
      {...rest}
      initial={{ opacity: 0, ...from }}
      animate={{ opacity: 1, ...placed }}
      transition={{ ...(delay === undefined ? {} : { delay }), duration, ease: EASE_OUT_EXPO }}
    >
      {children}
    </m.div>
  );
}

export default Entrance;
