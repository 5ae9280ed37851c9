#pragma once
#include <QLockFile>
#include <QString>
#include <memory>

// One running copy per signed-in user and executable ("Mutex_" + executable name): a lock file
// in the user's runtime folder, released when the program ends (also when it crashes).
class InstanciaUnica
{
public:
    explicit InstanciaUnica(const QString& nomeExecutavel);
    // True when this is the only copy; false when another holds the lock. With `esperaMs` the lock
    // is waited for that long (a program started again by the updater waits for the old one to end).
    bool Adquirir(int esperaMs = 0);
    QString Caminho() const { return m_caminho; }

private:
    QString m_caminho;
    std::unique_ptr<QLockFile> m_trava;
};

// Exit codes of a start that was refused, so that scripts and service managers see the failure.
enum CodigoSaidaPrograma : int {
    SaidaJaEmExecucao = 3,       // another copy holds the single-instance lock
    SaidaSemConexao = 4,         // the database could not be opened
    SaidaBancoDesatualizado = 5, // the schema is behind the program, unknown or incomplete
    SaidaSemEmpresa = 6,         // the database has no company and none was registered
};

// The common start of the three programs up to the data module: single instance ("O sistema já
// está em execução." on conflict), the visual style, then TDados. Returns false when the
// program must end; the caller returns CodigoRecusaInicio() from main.
class QApplication;
class TDados;
bool IniciarPrograma(QApplication& app, const QString& nomeExecutavel, InstanciaUnica& instancia,
                     std::unique_ptr<TDados>& dados);
// Exit code of the refusal of this run's start (a CodigoSaidaPrograma); 0 when nothing refused it.
int CodigoRecusaInicio();
void DefinirRecusaInicio(int codigo);
// The start-up gate of the programs that never apply migrations (point of sale, pre-sale): on a
// database behind the program, or whose state cannot be read, shows "Banco desatualizado" and
// returns false (refusal code SaidaBancoDesatualizado). `programa` is the name in the message.
bool EsquemaPermiteIniciar(const QString& programa);
// Runs the message loop, unless the program was asked to end before it started (Qt forgets a
// quit made before the loop runs). A start refused while the loop ran (DefinirRecusaInicio) is
// the program's exit code.
int ExecutarLaco(QApplication& app);
// Asks the program to end: leaves every running loop (modal ones too) and keeps the message
// loop from starting when it has not started yet.
void SolicitarTermino();
bool TerminoSolicitado();
// Forgets an earlier request and refusal (a test that checked one, before the next), with the mark Qt keeps
// of a quit asked for outside any loop (which would make every later loop return at once).
void RedefinirTermino();
// Start and loop aids for runs without a user, armed by IniciarPrograma before any window:
// FISC_SAIR_APOS_MS=<ms> ends the run after so many milliseconds; FISC_CAPTURA=<file.png>
// saves the active window just before that; FISC_TECLAS=<file> replays keystrokes into the
// focused widget (see ReproducaoTeclas.h); FISC_SAIR_NA_PRIMEIRA_PINTURA=1 ends the run once the
// first window has been painted (logged as "primeira janela" with the window's name).
void ArmarAuxiliaresDeExecucao();
// The style sheet standing in for the "Slate Classico" visual style.
QString EstiloSlateClassico();
