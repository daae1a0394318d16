export const BUILD_HINT = 'Gere o setup com scripts/build-installer.ps1 e rode o exe resultante.';

export function BootView({ bootError }: { bootError: string | null }) {
  return (
    <div className="flex h-full items-center justify-center">
      {bootError !== null ? (
        <div className="flex max-w-[420px] flex-col items-center gap-2 px-8 text-center">
          <p className="text-[13px] text-err" role="alert">
            {bootError}
          </p>
          <p className="text-[11.5px] text-muted">{BUILD_HINT}</p>
        </div>
      ) : (
        <div className="breathe h-3 w-3 rounded-full [background:var(--aurora)]" aria-label="carregando" />
      )}
    </div>
  );
}

export default BootView;
