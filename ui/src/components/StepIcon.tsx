import { Check, CircleAlert, Minus, type LucideIcon } from 'lucide-react';
import type { StepStatus } from '../types';

interface Look {
  className: string;
  icon?: { Icon: LucideIcon; size: number; strokeWidth: number; colour: string };
}

const DISC = 'flex h-4 w-4 shrink-0 items-center justify-center rounded-full';
const DOT = 'mx-1 h-2 w-2 shrink-0 rounded-full';

// A finished step shows a 16 px disc holding its icon; a running or pending one an 8 px dot.
const LOOKS = {
  ok: {
    className: `${DISC} bg-[rgba(var(--ok-rgb),0.15)]`,
    icon: { Icon: Check, size: 11, strokeWidth: 2.5, colour: 'text-ok' },
  },
  skipped: {
    className: `${DISC} bg-surface-3`,
    icon: { Icon: Minus, size: 10, strokeWidth: 2.5, colour: 'text-muted' },
  },
  failed: {
    className: `${DISC} bg-[rgba(var(--err-rgb),0.15)]`,
    icon: { Icon: CircleAlert, size: 11, strokeWidth: 2.4, colour: 'text-err' },
  },
  running: { className: `${DOT} breathe [background:var(--aurora)]` },
  pending: { className: `${DOT} bg-faint` },
} satisfies Record<StepStatus, Look>;

export function StepIcon({ status }: { status: StepStatus }) {
  // Any other status counts as pending.
  const key: StepStatus = Object.hasOwn(LOOKS, status) ? status : 'pending';
  const look: Look = LOOKS[key];
  const icon = look.icon;
  return (
    <span data-status={key} className={look.className}>
      {icon && <icon.Icon size={icon.size} strokeWidth={icon.strokeWidth} className={icon.colour} />}
    </span>
  );
}

export default StepIcon;
