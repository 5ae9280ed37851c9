#pragma once
// The terminal rows (VENDAS_TERMINAIS, one per computer) as the terminals form edits them: the row
// shown, its save and delete rules, the TEF identification it carries, the device tests and the
// TEF log read as text.
#include <QString>
#include <QStringList>
#include <memory>

class TConjuntoDados;
class TDados;

namespace config {

class TTerminais
{
public:
    explicit TTerminais(TDados& dados);
    ~TTerminais();

    // Every terminal name, in order.
    QStringList Nomes() const;
    TConjuntoDados& Linha() { return *m_linha; }
    // Shows the row of this computer, else the first by name, in edit; false when there is none.
    bool Abrir();
    // Shows another row in edit (the current one is posted first, without the save's checks).
    bool Mover(const QString& nome);
    // Fills the TEF identification of the row being edited: company name, system title, the
    // executable's version and the log file beside it.
    void PreencherIdentificacaoTef(const QString& executavel);

    enum class TResultado { Gravado, SemVelocidade };
    static QString Mensagem(TResultado r);
    // The save's checks ("Selecione o campo velocidade de impressão!": nothing written), the
    // half-sheet rule (closing type other than "0" clears MEIAFOLHA), post and commit.
    TResultado Gravar();
    // Leaving: posts what is being edited without the checks, commits.
    void Sair();
    // Deletes the current row and commits.
    void Excluir();

    // The ports offered for the printers: the port layer's devices found and its usual names.
    static QStringList PortasOferecidas();
    // The SAT layout version the settings hold (read-only here).
    QString VersaoSat() const;

    // "Testar TEF": TEF started with this computer's stored settings, then its administrative menu;
    // a row without a TEF provider chosen is not started. Empty on success, else the message to show.
    QString TestarTef();
    // "Testar impressora": the row shown is stored (without the save's checks) and the receipt
    // printer's test page goes to its printer. The driver's complaint, empty when none.
    QString TestarImpressora();
    // "Testar SAT" through TTesteSat: the message to show.
    static QString TestarSat();
    // The TEF log file of the row: a name without a folder is taken beside the executable.
    QString ArquivoLogTef() const;
    // Its text (empty when it cannot be read).
    QString LerLogTef() const;

private:
    TDados& m_dados;
    std::unique_ptr<TConjuntoDados> m_linha;
};

} // namespace config
