import { useState } from 'react';
import { Trash2 } from 'lucide-react';
import { closeWindow } from '../commands';
import type { SetupPlan } from '../types';
import { CheckOption } from './CheckOption';
import { DangerButton } from './DangerButton';
import { SecondaryButton } from './SecondaryButton';

export interface ConfirmRemoveScreenProps {
  plan: SetupPlan;
  onConfirm: (removeUserData: boolean) => void;
}

export function ConfirmRemoveScreen({ plan, onConfirm }: ConfirmRemoveScreenProps) {
  const [removeData, setRemoveData] = useState(false);
  return (
    // As on the done screen: the text column shrinks and scrolls before anything leaves the window.
    <div className="flex h-full flex-col items-center justify-center gap-5 px-10 py-5">
      <div
        className={
          'flex h-14 w-14 shrink-0 items-center justify-center rounded-[18px] border ' +
          'border-[rgba(var(--err-rgb),0.4)] bg-[rgba(var(--err-rgb),0.1)]'
        }
      >
        <Trash2 size={24} strokeWidth={1.8} className="text-err" />
      </div>

      <div className="flex min-h-0 w-full flex-col items-center gap-1.5 overflow-y-auto text-center">
        <h1 className="text-[19px] font-[650] tracking-tight text-ink">Remover o Vantorin?</h1>
        <p className="max-w-[440px] text-[12.5px] leading-relaxed text-ink-2">
          Serão removidos: o app em <span className="font-mono text-[11px] wrap-anywhere">{plan.origin ?? '?'}</span>, os
          atalhos, o comando do terminal (PATH) e o registro do Windows.
        </p>
        <p className="text-[11.5px] text-muted">
          Git e Claude CLI <strong className="font-bold text-ink-2">permanecem instalados</strong> — são
          ferramentas compartilhadas.
        </p>
        {plan.app_running && (
          <p className="text-[11.5px] text-warn">O Vantorin está aberto e será fechado automaticamente.</p>
        )}
      </div>

      <div className="w-full max-w-[460px] shrink-0">
        <CheckOption
          checked={removeData}
          onChange={setRemoveData}
          label="Também apagar meus dados e configurações"
          hint="%APPDATA%\vantorin — squads, sessões, templates e credenciais isoladas dos agentes. Irreversível."
        />
      </div>

      <div className="flex shrink-0 items-center gap-2.5">
        <SecondaryButton onClick={() => closeWindow()}>Cancelar</SecondaryButton>
        <DangerButton className="px-6!" onClick={() => onConfirm(removeData)}>
          Remover
        </DangerButton>
      </div>
    </div>
  );
}

export default ConfirmRemoveScreen;
