import type { ReactNode } from 'react';

export interface BreathingProps {
  className: string;
  /** One breath, as a CSS time ("3s"); the style sheet's own period when not given. */
  period?: string;
  children?: ReactNode;
}

/** An element that fades down and back, over and over (the style sheet's "breathe"). */
export function Breathing({ className, period, children }: BreathingProps) {
  return (
    <div className={`breathe ${className}`} style={period ? { animationDuration: period } : undefined}>
      {children}
    </div>
  );
}

export default Breathing;
