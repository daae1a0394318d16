import { Fragment } from 'react';
import { AnimatePresence } from 'framer-motion';
import { ArrowDownToLine } from 'lucide-react';
import { bannerPieces, welcomeTexts } from '../logic';
import type { SetupPlan, UpdateInfo } from '../types';
import { Breathing } from './Breathing';
import { Entrance } from './Entrance';
import { PrimaryButton } from './PrimaryButton';
import { SecondaryButton } from './SecondaryButton';

export interface WelcomeScreenProps {
  plan: SetupPlan;
  selfUpdate: UpdateInfo | null;
  /** A self-update download runs: no installation may start meanwhile. */
  updatePending: boolean;
  onApplyUpdate: (offer: UpdateInfo) => void;
  onContinue: () => void;
}

export function WelcomeScreen({ plan, selfUpdate, updatePending, onApplyUpdate, onContinue }: WelcomeScreenProps) {
  const t = welcomeTexts(plan);

  const download = () => {
    if (selfUpdate && !updatePending) onApplyUpdate(selfUpdate);
  };

  return (
    <div className="flex h-full flex-col items-center justify-center gap-6 px-10 text-center">
      <Entrance className="beacon h-20 w-20 shrink-0 rounded-[24px] bg-surface-2" from={{ scale: 0.7 }} duration={0.6}>
        <Breathing className="absolute inset-[18px] rounded-[14px] [background:var(--aurora)]" period="3.2s" />
      </Entrance>

      <Entrance className="flex flex-col items-center gap-2" from={{ y: 10 }} delay={0.15} duration={0.4}>
        <h1 className="text-[22px] font-[650] tracking-tight text-ink">{t.headline}</h1>
        <p className="max-w-[420px] text-[13px] leading-relaxed text-ink-2">{t.body}</p>
        <p className="tnum mt-1 font-mono text-[10.5px] text-muted">{t.tag}</p>
      </Entrance>

      <AnimatePresence initial>
        {selfUpdate && (
          <Entrance
            key="self-update"
            className={
              'flex max-w-[440px] flex-col items-center gap-2 rounded-(--r-card) border ' +
              'border-[rgba(var(--warn-rgb),0.4)] bg-[rgba(var(--warn-rgb),0.08)] px-4 py-3'
            }
            from={{ y: 8 }}
            delay={0.25}
            duration={0.35}
          >
            <p className="text-[12px] text-warn">
              {bannerPieces(selfUpdate).map((p, i) =>
                p.bold ? (
                  <strong key={i} className="font-bold">
                    {p.text}
                  </strong>
                ) : (
                  <Fragment key={i}>{p.text}</Fragment>
                ),
              )}
            </p>
            <SecondaryButton onClick={download} disabled={updatePending}>
              <ArrowDownToLine size={12} strokeWidth={2.2} className="mr-1.5" />
              {updatePending ? 'baixando instalador novo…' : 'Baixar instalador atualizado'}
            </SecondaryButton>
          </Entrance>
        )}
      </AnimatePresence>

      <Entrance from={{ y: 10 }} delay={0.3} duration={0.4}>
        <PrimaryButton className="px-8! py-2.5! text-[13px]!" onClick={onContinue} disabled={updatePending}>
          {t.button}
        </PrimaryButton>
      </Entrance>
    </div>
  );
}

export default WelcomeScreen;
