import { Fragment } from 'react';
import { AnimatePresence, m } from 'framer-motion';
import { ArrowDownToLine } from 'lucide-react';
import { bannerPieces, welcomeTexts } from '../logic';
import type { SetupPlan, UpdateInfo } from '../types';
import { PrimaryButton } from './PrimaryButton';
import { SecondaryButton } from './SecondaryButton';

const EASE = [0.16, 1, 0.3, 1] as const;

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
      <m.div
        className="beacon h-20 w-20 shrink-0 rounded-[24px] bg-surface-2"
        initial={{ scale: 0.7, opacity: 0 }}
        animate={{ scale: 1, opacity: 1 }}
        transition={{ duration: 0.6, ease: EASE }}
      >
        <div
          className="breathe absolute inset-[18px] rounded-[14px] [background:var(--aurora)]"
          style={{ animationDuration: '3.2s' }}
        />
      </m.div>

      <m.div
        className="flex flex-col items-center gap-2"
        initial={{ opacity: 0, y: 10 }}
        animate={{ opacity: 1, y: 0 }}
        transition={{ delay: 0.15, duration: 0.4, ease: EASE }}
      >
        <h1 className="text-[22px] font-[650] tracking-tight text-ink">{t.headline}</h1>
        <p className="max-w-[420px] text-[13px] leading-relaxed text-ink-2">{t.body}</p>
        <p className="tnum mt-1 font-mono text-[10.5px] text-muted">{t.tag}</p>
      </m.div>

      <AnimatePresence initial>
        {selfUpdate && (
          <m.div
            key="self-update"
            className={
              'flex max-w-[440px] flex-col items-center gap-2 rounded-(--r-card) border ' +
              'border-[rgba(var(--warn-rgb),0.4)] bg-[rgba(var(--warn-rgb),0.08)] px-4 py-3'
            }
            initial={{ opacity: 0, y: 8 }}
            animate={{ opacity: 1, y: 0 }}
            transition={{ delay: 0.25, duration: 0.35, ease: EASE }}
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
          </m.div>
        )}
      </AnimatePresence>

      <m.div
        initial={{ opacity: 0, y: 10 }}
        animate={{ opacity: 1, y: 0 }}
        transition={{ delay: 0.3, duration: 0.4, ease: EASE }}
      >
        <PrimaryButton className="px-8! py-2.5! text-[13px]!" onClick={onContinue} disabled={updatePending}>
          {t.button}
        </PrimaryButton>
      </m.div>
    </div>
  );
}

export default WelcomeScreen;
