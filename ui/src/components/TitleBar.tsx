import type { ReactNode } from 'react';
import { Minus, X } from 'lucide-react';
import { closeWindow, minimizeWindow } from '../commands';

/** The bare drag-region attribute of the window host (docs/page-bridge.md). */
const drag = { 'data-vantorin-drag-region': '' } as const;

interface WindowButtonProps {
  label: string;
  hover: string;
  onClick(): void;
  children: ReactNode;
}

/** A window button at the bar's right end; `hover` gives its colours under the pointer. */
function WindowButton({ label, hover, onClick, children }: WindowButtonProps) {
  return (
    <button
      type="button"
      aria-label={label}
      title={label}
      onClick={onClick}
      className={
        'flex h-full w-11 cursor-default items-center justify-center text-muted transition-colors ' +
        `duration-(--t-fast) ${hover}`
      }
    >
      {children}
    </button>
  );
}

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
        <WindowButton label="Minimizar" hover="hover:bg-surface-2 hover:text-ink" onClick={minimizeWindow}>
          <Minus size={14} strokeWidth={1.8} />
        </WindowButton>
        <WindowButton label="Fechar" hover="hover:bg-err hover:text-white" onClick={closeWindow}>
          <X size={15} strokeWidth={1.8} />
        </WindowButton>
      </div>
    </header>
  );
}

export default TitleBar;
