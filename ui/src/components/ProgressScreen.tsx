import { useLayoutEffect, useMemo, useRef } from 'react';
import { overallPercent } from '../logic';
import type { LogFeed } from '../hooks/useLog';
import type { RunError } from '../state/flow';
import type { Row, StepProgress, StepRecords } from '../types';
import { LiveLogView } from './LogView';
import { SecondaryButton } from './SecondaryButton';
import { StepRow } from './StepRow';

export interface ProgressScreenProps {
  title: string;
  rows: Row[];
  steps: StepRecords;
  progress: StepProgress;
  log: LogFeed;
  error: RunError | null;
  onRetry: () => void;
  /** Offered beside the retry when the run can go back to change what it was started with. */
  onBack?: () => void;
}

const STRIP_BUTTON = 'shrink-0 px-3! py-1.5! text-[11.5px]!';

/**
 * Scrolls the row list, and only it, as little as shows the row at `index` whole: nine rows do not
 * fit its 240 px, and the step that runs is the one to see.
 */
function scrollRowIntoView(list: HTMLElement, index: number): void {
  const row = list.children[index] as HTMLElement | undefined;
  if (!row) return;
  const top = row.offsetTop;
  const bottom = top + row.offsetHeight;
  if (top < list.scrollTop) list.scrollTop = top;
  else if (bottom > list.scrollTop + list.clientHeight) list.scrollTop = bottom - list.clientHeight;
}

export function ProgressScreen({ title, rows, steps, progress, log, error, onRetry, onBack }: ProgressScreenProps) {
  const pct = useMemo(() => overallPercent(rows, steps, progress), [rows, steps, progress]);
  const list = useRef<HTMLDivElement>(null);
  const running = rows.findIndex((r) => steps[r.id]?.status === 'running');
  useLayoutEffect(() => {
    if (list.current && running >= 0) scrollRowIntoView(list.current, running);
  }, [running]);
  return (
    <div className="flex h-full flex-col gap-3 px-8 py-5">
      <div className="flex items-baseline justify-between">
        <h1 className="text-[16px] font-[650] tracking-tight text-ink">{title}</h1>
        <span data-testid="overall-pct" className="tnum font-mono text-[11px] text-acc">
          {pct}%
        </span>
      </div>

      <div className="h-[3px] shrink-0 overflow-hidden rounded-full bg-surface-2">
        <div data-testid="overall-bar" className="aurora-fill h-full" style={{ width: `${pct}%` }} />
      </div>

      <div
        ref={list}
        data-testid="step-rows"
        className="relative flex max-h-[240px] shrink-0 flex-col gap-1.5 overflow-y-auto pr-1"
      >
        {rows.map((r, i) => {
          const rec = steps[r.id];
          const p = progress[r.id];
          return (
            <div key={r.id} className="anim-rise" style={{ animationDelay: `${i * 35}ms` }}>
              <StepRow
                label={r.label}
                status={rec?.status ?? 'pending'}
                detail={rec?.detail ?? null}
                pct={typeof p === 'number' ? p : null}
              />
            </div>
          );
        })}
      </div>

      {error && (
        <div
          role="alert"
          className={
            'anim-rise flex shrink-0 items-center gap-3 rounded-(--r-ctl) border border-[rgba(var(--err-rgb),0.45)] ' +
            'bg-[rgba(var(--err-rgb),0.1)] px-3 py-2'
          }
        >
          {/* A refusal says what to change: it shows whole, on more lines when it must (wrapped
              anywhere in a long folder), scrolling only past four. */}
          <span
            className="max-h-[72px] min-w-0 flex-1 overflow-y-auto text-[12px] wrap-anywhere text-err"
            title={error.message}
          >
            {error.message}
          </span>
          {onBack && (
            <SecondaryButton className={STRIP_BUTTON} onClick={onBack}>
              Voltar
            </SecondaryButton>
          )}
          <SecondaryButton className={STRIP_BUTTON} onClick={onRetry}>
            Tentar novamente
          </SecondaryButton>
        </div>
      )}

      <LiveLogView feed={log} />
    </div>
  );
}

export default ProgressScreen;
