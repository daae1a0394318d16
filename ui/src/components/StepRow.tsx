import type { StepStatus } from '../types';
import { StepIcon } from './StepIcon';

export interface StepRowProps {
  label: string;
  status: StepStatus;
  detail: string | null;
  pct: number | null;
}

export function StepRow({ label, status, detail, pct }: StepRowProps) {
  const running = status === 'running';
  const numeric = typeof pct === 'number';
  return (
    <div
      data-step-status={status}
      className={
        'anim-rise relative flex items-center gap-2.5 overflow-hidden rounded-(--r-ctl) border px-3 py-2 ' +
        (running ? 'border-hairline-2 bg-surface-2' : 'border-hairline bg-surface-1')
      }
    >
      <StepIcon status={status} />
      <span className={'text-[12.5px] font-medium ' + (status === 'pending' ? 'text-muted' : 'text-ink')}>
        {label}
      </span>
      <span className="flex-1" />
      {running && numeric && (
        <span className="tnum font-mono text-[10.5px] text-acc">{Math.floor(pct)}%</span>
      )}
      {typeof detail === 'string' && detail !== '' && (
        <span
          className={'max-w-[300px] truncate text-[11px] ' + (status === 'failed' ? 'text-err' : 'text-muted')}
          title={detail}
        >
          {detail}
        </span>
      )}
      {running && (
        <div className="absolute inset-x-0 bottom-0 h-0.5">
          {numeric ? (
            <div data-testid="step-bar" className="aurora-fill h-full" style={{ width: `${pct}%` }} />
          ) : (
            <div data-testid="step-shimmer" className="shimmer h-full w-full" />
          )}
        </div>
      )}
    </div>
  );
}

export default StepRow;
