import { useEffect, useRef, useState } from 'react';
import { useScrollFade } from '../hooks/useScrollFade';
import { Check } from 'lucide-react';
import { elapsedText } from '../logic';
import { chimeDone } from '../sound';
import type { DoneEvent, Mode } from '../types';
import { Breathing } from './Breathing';
import { Entrance } from './Entrance';
import { PrimaryButton } from './PrimaryButton';
import { SecondaryButton } from './SecondaryButton';

export interface DoneScreenProps {
  mode: Mode;
  done: DoneEvent;
  onLaunch: () => void;
  onClose: () => void;
}

export function DoneScreen({ mode, done, onLaunch, onClose }: DoneScreenProps) {
  const played = useRef(false);
  useEffect(() => {
    if (played.current) return;
    played.current = true;
    chimeDone();
  }, []);

  // One click: the buttons are done once either has been pressed (the window is closing).
  const [closing, setClosing] = useState(false);
  const once = (action: () => void) => () => {
    if (closing) return;
    setClosing(true);
    action();
  };

  const text = useRef<HTMLDivElement>(null);
  useScrollFade(text);

  const install = mode === 'install';
  const warnings = done.warnings ?? [];

  // Centred while it fits; a text block taller than the window shrinks and scrolls, so the badge
  // and the buttons stay in view, and fades at an edge past which there is more to read.
  return (
    <div className="flex h-full flex-col items-center justify-center gap-5 px-10 py-5 text-center">
      <Entrance className="shrink-0" from={{ scale: 0.6 }} duration={0.5}>
        <Breathing
          className="flex h-16 w-16 items-center justify-center rounded-full bg-[rgba(var(--ok-rgb),0.15)]"
          period="3s"
        >
          <Check size={30} strokeWidth={2.2} className="text-ok" />
        </Breathing>
      </Entrance>

      <Entrance className="flex min-h-0 w-full flex-col" from={{ y: 8 }} delay={0.12} duration={0.35}>
        <div
          ref={text}
          data-testid="done-text"
          className="scroll-fade flex min-h-0 w-full flex-col items-center gap-1.5 overflow-y-auto"
        >
          <h1 className="text-[19px] font-[650] tracking-tight text-ink">
            {install ? 'Vantorin instalado' : 'Vantorin removido'}
          </h1>
          <p className="max-w-[430px] text-[12.5px] leading-relaxed text-ink-2">
            {install ? (
              <>
                Pronto em <span className="tnum font-mono text-acc">{elapsedText(done.elapsedMs)}s</span> — instalado
                em <span className="font-mono text-[11px] wrap-anywhere">{done.installDir}</span>
              </>
            ) : (
              'Git e Claude CLI permanecem instalados (ferramentas compartilhadas).'
            )}
          </p>
          {warnings.length > 0 && (
            <div
              data-testid="warnings"
              className={
                'mt-2 flex w-full max-w-[460px] shrink-0 flex-col gap-1 rounded-(--r-ctl) border ' +
                'border-[rgba(var(--warn-rgb),0.4)] bg-[rgba(var(--warn-rgb),0.08)] px-3 py-2 text-left'
              }
            >
              {warnings.map((w, i) => (
                <div key={i} className="text-[11px] leading-snug wrap-anywhere text-warn">
                  {w}
                </div>
              ))}
              <div className="text-[10.5px] text-muted">O verificador do próprio app pode concluir o que faltou.</div>
            </div>
          )}
        </div>
      </Entrance>

      <Entrance className="flex shrink-0 items-center gap-2.5" from={{ y: 8 }} delay={0.24} duration={0.35}>
        {install ? (
          <>
            <SecondaryButton onClick={once(onClose)} disabled={closing}>
              Concluir
            </SecondaryButton>
            <PrimaryButton className="px-6!" onClick={once(onLaunch)} disabled={closing}>
              Abrir Vantorin
            </PrimaryButton>
          </>
        ) : (
          <PrimaryButton className="px-8!" onClick={once(onClose)} disabled={closing}>
            Fechar
          </PrimaryButton>
        )}
      </Entrance>
    </div>
  );
}

export default DoneScreen;
