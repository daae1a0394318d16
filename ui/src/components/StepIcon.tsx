import { Check, CircleAlert, Minus } from 'lucide-react';

export function StepIcon({ status }: { status: string }) {
  switch (status) {
    case 'ok':
      return (
        <span
          data-status="ok"
          className="flex h-4 w-4 shrink-0 items-center justify-center rounded-full bg-[rgba(var(--ok-rgb),0.15)]"
        >
          <Check size={11} strokeWidth={2.5} className="text-ok" />
        </span>
      );
    case 'skipped':
      return (
        <span
          data-status="skipped"
          className="flex h-4 w-4 shrink-0 items-center justify-center rounded-full bg-surface-3"
        >
          <Minus size={10} strokeWidth={2.5} className="text-muted" />
        </span>
      );
    case 'failed':
      return (
        <span
          data-status="failed"
          className="flex h-4 w-4 shrink-0 items-center justify-center rounded-full bg-[rgba(var(--err-rgb),0.15)]"
        >
          <CircleAlert size={11} strokeWidth={2.4} className="text-err" />
        </span>
      );
    case 'running':
      return (
        <span data-status="running" className="breathe mx-1 h-2 w-2 shrink-0 rounded-full [background:var(--aurora)]" />
      );
    default:
      return <span data-status="pending" className="mx-1 h-2 w-2 shrink-0 rounded-full bg-faint" />;
  }
}

export default StepIcon;
