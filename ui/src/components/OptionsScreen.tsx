import { useRef, useState } from 'react';
import { CircleCheck, CircleDashed, FolderOpen } from 'lucide-react';
import { pickInstallDir } from '../commands';
import {
  buildInstallOptions,
  choicesFromOptions,
  findDep,
  folderFromPick,
  initialChoices,
  type OptionChoices,
} from '../logic';
import type { InstallOptions, SetupPlan, StepId } from '../types';
import { CheckOption } from './CheckOption';
import { PrimaryButton } from './PrimaryButton';
import { SecondaryButton } from './SecondaryButton';

export interface OptionsScreenProps {
  plan: SetupPlan;
  /** The choices to show instead of the defaults (the user came back to change one). */
  initial?: InstallOptions | null;
  onBack: () => void;
  onInstall: (opts: InstallOptions) => void;
}

const TILES: { id: StepId; name: string }[] = [
  { id: 'git', name: 'Git' },
  { id: 'claude', name: 'Claude Code CLI' },
];

function DepTile({ plan, id, name }: { plan: SetupPlan; id: StepId; name: string }) {
  const dep = findDep(plan.deps, id);
  const found = dep?.found === true;
  const status = found ? (dep?.version ?? 'instalado') : 'será instalado';
  return (
    <div className="flex min-w-0 items-center gap-2 rounded-(--r-ctl) border border-hairline bg-surface-1 px-3 py-2">
      {found ? (
        <CircleCheck size={13} className="shrink-0 text-ok" />
      ) : (
        <CircleDashed size={13} className="shrink-0 text-warn" />
      )}
      <span className="shrink-0 text-[12px] font-medium text-ink">{name}</span>
      <span
        className={
          'ml-auto min-w-0 truncate font-mono text-[10px] ' + (found ? 'text-muted' : 'text-warn')
        }
        title={found ? (dep?.version ?? undefined) : undefined}
      >
        {status}
      </span>
    </div>
  );
}

/** The options' switches, in the order of their grid. */
interface SwitchEntry {
  choice: 'desktop' | 'path' | 'node' | 'gh';
  label: string;
  /** What it does; a tool the plan found shows its version instead. */
  hint: string;
  /** A tool the installation adds only while the plan has not found it. */
  tool?: StepId;
}

const SWITCHES: SwitchEntry[] = [
  { choice: 'desktop', label: 'Atalho na Área de trabalho', hint: 'O Menu Iniciar sempre recebe um.' },
  { choice: 'path', label: 'Comando `vantorin` no terminal', hint: 'Adiciona ao PATH — `vantorin .` abre a pasta atual.' },
  { choice: 'node', tool: 'node', label: 'Node.js LTS (opcional)', hint: 'Necessário para MCP servers via npx.' },
  { choice: 'gh', tool: 'gh', label: 'GitHub CLI (opcional)', hint: 'PRs e issues direto pelo squad.' },
];

interface SwitchProps {
  plan: SetupPlan;
  entry: SwitchEntry;
  checked: boolean;
  onChange: (value: boolean) => void;
}

/** One switch; a tool the plan found is unticked and disabled. */
function Switch({ plan, entry, checked, onChange }: SwitchProps) {
  const dep = entry.tool ? findDep(plan.deps, entry.tool) : undefined;
  const found = dep?.found === true;
  return (
    <CheckOption
      checked={found ? false : checked}
      disabled={found}
      onChange={onChange}
      label={entry.label}
      hint={found ? `já instalado (${dep?.version ?? 'ok'})` : entry.hint}
    />
  );
}

function delay(ms: number) {
  return { animationDelay: `${ms}ms` };
}

export function OptionsScreen({ plan, initial, onBack, onInstall }: OptionsScreenProps) {
  const [c, setC] = useState<OptionChoices>(() => (initial ? choicesFromOptions(plan, initial) : initialChoices(plan)));
  const set = (patch: Partial<OptionChoices>) => setC((prev) => ({ ...prev, ...patch }));

  // One folder dialog at a time: "Alterar…" is disabled while its dialog is open, and a second
  // click that comes before the button is drawn disabled finds the dialog already asked for.
  const [picking, setPicking] = useState(false);
  const pickOpen = useRef(false);
  const pick = () => {
    if (pickOpen.current) return;
    pickOpen.current = true;
    setPicking(true);
    const closed = () => {
      pickOpen.current = false;
      setPicking(false);
    };
    pickInstallDir().then(
      (answer) => {
        closed();
        const folder = folderFromPick(answer);
        if (folder !== null) set({ folder });
      },
      closed,
    );
  };

  return (
    <div className="flex h-full flex-col gap-4 px-8 py-6">
      <div className="anim-rise" style={delay(0)}>
        <h1 className="text-[16px] font-[650] tracking-tight text-ink">Opções de instalação</h1>
        <p className="text-[12px] text-muted">
          Tudo pode ser mudado depois — o app tem seu próprio verificador de dependências.
        </p>
      </div>

      <div className="anim-rise flex items-center gap-2" style={delay(40)}>
        <div
          className={
            'flex min-w-0 flex-1 items-center gap-2 rounded-(--r-input) border border-hairline ' +
            'bg-surface-2 px-3 py-2'
          }
          title={c.folder}
        >
          <FolderOpen size={13} className="shrink-0 text-acc" />
          <span className="min-w-0 truncate font-mono text-[11px] text-ink-2">{c.folder}</span>
        </div>
        <SecondaryButton onClick={pick} disabled={picking}>
          Alterar…
        </SecondaryButton>
      </div>

      <div className="anim-rise grid grid-cols-2 gap-2" style={delay(80)}>
        {TILES.map((t) => (
          <DepTile key={t.id} plan={plan} id={t.id} name={t.name} />
        ))}
      </div>

      <div className="anim-rise grid grid-cols-2 gap-2" style={delay(120)}>
        {SWITCHES.map((entry) => (
          <Switch
            key={entry.choice}
            plan={plan}
            entry={entry}
            checked={c[entry.choice]}
            onChange={(v) => set({ [entry.choice]: v })}
          />
        ))}
      </div>

      {plan.app_running && (
        <div className="anim-rise" style={delay(150)}>
          <CheckOption
            checked={c.kill}
            onChange={(v) => set({ kill: v })}
            label="O Vantorin está aberto — fechar automaticamente"
            hint="Necessário para substituir o executável durante a atualização."
          />
        </div>
      )}

      <div className="mt-auto flex items-center justify-between">
        <SecondaryButton onClick={onBack}>Voltar</SecondaryButton>
        <PrimaryButton onClick={() => onInstall(buildInstallOptions(plan, c))}>Instalar agora</PrimaryButton>
      </div>
    </div>
  );
}

export default OptionsScreen;
