import { Minus, X } from 'lucide-react';
import { closeWindow, minimizeWindow } from '../commands';

/** The bare drag-region attribute of the window host (docs/page-bridge.md). */
const drag = { 'data-vantorin-drag-region': '' } as const;

export function TitleBar({ subtitle }: { subtitle: string }) {
  return (
    <header
      {...drag}
      className={
        'relative z-(--z-chrome) flex h-11 shrink-0 items-center gap-2.5 border-b border-hairline ' +
        'bg-[rgba(10,12,18,0.75)] pl-3.5 backdrop-blur-[12px]'
      }
    >
      <div {...drag} className="h-3.5 w-3.5 shrink-0 rounded-[4px] [background:var(--aurora)]" />
      <span {...drag} className="font-sans text-[13px] font-[650] tracking-tight text-ink">
        Vantorin
      </span>
      <div {...drag} className="h-4 w-px shrink-0 bg-hairline" />
      <span {...drag} className="text-[12px] text-muted">
        {subtitle}
      </span>
      <div {...drag} className="flex-1 self-stretch" />
      <div className="flex self-stretch">
        <button
          type="button"
          aria-label="Minimizar"
          title="Minimizar"
          onClick={() => minimizeWindow()}
          className={
            'flex h-full w-11 cursor-default items-center justify-center text-muted transition-colors ' +
            'duration-(--t-fast) hover:bg-surface-2 hover:text-ink'
          }
        >
          <Minus size={14} strokeWidth={1.8} />
        </button>
        <button
          type="button"
          aria-label="Fechar"
          title="Fechar"
          onClick={() => closeWindow()}
          className={
            'flex h-full w-11 cursor-default items-center justify-center text-muted transition-colors ' +
            'duration-(--t-fast) hover:bg-err hover:text-white'
          }
        >
          <X size={15} strokeWidth={1.8} />
        </button>
      </div>
    </header>
  );
}

export default TitleBar;
