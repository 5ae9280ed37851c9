#pragma once
// What the month's SPED file generations share without their windows: the run row in SPED (one
// per company and period, shared by both files), the progress steps with their log, the
// pre-validation and its question, and the click that runs a generation with its final messages,
// nothing escaping it. Each file's generation derives from TGeracaoSped and writes its blocks.
#include "backoffice/fiscalfiles/sped/prevalidacao/SpedPreValidator.h"

#include <QDate>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class TDados;
class TDadosSped;
class TEscritorEFD;

// What the screen chose for a run, as every SPED file takes it.
struct TOpcoesSped
{
    int Empresa = 0;
    int Contador = 0; // CONTADOR.CODIGO; 0 when none is chosen
    QDate DtIni, DtFim;
    bool Substituto = false;   // "SUBSTITUTO" instead of "ORIGINAL"
    bool SemMovimento = false; // "Sem Movimento"
};

// The pre-validation of a run's staged rows: TSpedPreValidator behind it in the program.
class ISpedPreValidacao
{
public:
    virtual ~ISpedPreValidacao() = default;
    // The findings of the run; a failure to run is raised.
    virtual TInconsistencias Validar() = 0;
};

// What the window shows of a run.
class ISpedFiscalTela
{
public:
    virtual ~ISpedFiscalTela() = default;
    // The progress panel over the tab, the buttons disabled.
    virtual void IniciarProgresso(int total) = 0;
    // One step: its text, the counter and the line added to the log ("hh:mm:ss  text").
    virtual void RegistrarPasso(const QString& texto, int passo, int total, const QString& linha) = 0;
    // The panel hidden, the buttons enabled again.
    virtual void FinalizarProgresso() = 0;
    // The pre-validation dialog with `quantidade` findings listed in `texto`: true for
    // "Gerar mesmo assim", false for "Cancelar - vou corrigir" or a close.
    virtual bool MostrarPendencias(int quantidade, const QString& texto) = 0;
};

class TGeracaoSped
{
public:
    // `titulo`: the caption of the run's messages; `sucesso`: the text shown once the file is written.
    TGeracaoSped(TDados& dados, TDadosSped& sped, ISpedFiscalTela* tela, const QString& titulo, const QString& sucesso);
    virtual ~TGeracaoSped();
    TGeracaoSped(const TGeracaoSped&) = delete;
    TGeracaoSped& operator=(const TGeracaoSped&) = delete;

    // Makes the pre-validation of the run (connection, company, run code); nullptr or a raise
    // when it cannot be made. The default is TSpedPreValidator on the run's connection.
    std::function<std::unique_ptr<ISpedPreValidacao>(TDados&, int Empresa, int CodSped)> CriarPreValidacao;

    // A whole generation with its messages; nothing escapes it (a failure is listed in memoError,
    // asked about and shown). A second call while a run goes on does nothing.
    void cxGerarClick();
    // The run itself; failures are raised.
    virtual void GeraSped() = 0;
    bool Rodando() const { return m_rodando; }
    // The run wrote its file (full path in ArquivoGerado).
    bool Gerado() const { return m_gerado; }
    QString ArquivoGerado() const { return m_arquivoGerado; }
    // The failure texts of the last run ("Falha ao gerar SPED: " + cause), empty when none.
    const QStringList& memoError() const { return m_memoError; }
    // The lines of the progress log of the last run.
    const QStringList& memoLog() const { return m_memoLog; }
    int CodSped() const;
    // The folder of the file: "Sped" beside the program unless set otherwise.
    QString PastaSped;
    // "<cnpj digits>_<sigla>_<month><yyyy>.txt"; empty without a date.
    static QString NomeArquivoSped(const QString& cnpj, const QString& sigla, const QDate& dtIni);

    // --- Progress -----------------------------------------------------------------------------
    void IniciarProgresso(int total);
    void RegistrarPasso(const QString& texto);
    void FinalizarProgresso();
    int Passo() const { return m_passo; }
    int Total() const { return m_total; }

protected:
    // Checks made before anything else; false stops the click (the check shows its own message).
    virtual bool ConferirAntesDeGerar() { return true; }
    // The current month, the program's company and accountant 1.
    void OpcoesPadrao(TOpcoesSped& o) const;
    // The CNPJ of company `empresa`; none when the company is not found.
    std::optional<QString> CnpjDaEmpresa(int empresa);
    // The writer set for the options' period, the file `arquivo` in PastaSped (raises when it is
    // empty: the company was not found), then what the run starts from read (LerCadastros).
    void AbrirEscritor(TEscritorEFD& escritor, const TOpcoesSped& o, const QString& arquivo);
    // The run row of the options' period (with `recibo` for a substitute file).
    void GravarCabecalho(const TOpcoesSped& o, const QString& recibo = {});
    // "Regime detectado: ..." and a warning when the SPED settings say another regime than
    // EMPRESA.CRT, which prevails.
    void RegistrarRegime();
    // False, saying so, when the run has no accountant.
    bool ConferirContador();
    // The period's earlier run replaced: asked first (`titulo`, `pergunta`) when there was one,
    // then its staged rows cleared; false when the user says No or another run holds them.
    bool RenovarRegistroAnterior(const QString& titulo, const QString& pergunta);
    // The staging of company `empresa`'s month from its documents: participants, units, products
    // (`tipoProduto`), the entries of purchases and NF-e, the exits of NFC-e and NF-e.
    void ImportarDocumentos(const QDate& dtIni, const QDate& dtFim, int empresa, const QString& tipoProduto);
    // Ends the progress and frees the staging whichever way a run leaves.
    struct TFimDaGeracao
    {
        TGeracaoSped& g;
        ~TFimDaGeracao();
    };
    // The pre-validation of the run's staged rows of company `empresa` with its dialog: true to go
    // on with the blocks. A validator that cannot be made or fails asks whether to go on.
    bool PreValidar(int empresa);
    // The run row of (empresa, dtIni, dtFim): `existente` updated, or a new one (RECIBO only for a
    // substitute file); SEMMOVIMENTO "F" for a file without movement, "T" otherwise. Commits and
    // makes its code the staging's run code.
    struct TRegistroSped
    {
        int Existente = 0; // SPED.CODIGO of the row found at the start, 0 when none
        int Empresa = 0, Contador = 0;
        QDate DtIni, DtFim;
        bool Substituto = false, SemMovimento = false;
        QString Recibo;
    };
    int GravarRegistroSped(const TRegistroSped& r);
    // SPED.CODIGO of the period's row of the company, 0 when none.
    int RegistroSpedExistente(int empresa, const QDate& dtIni, const QDate& dtFim);
    // The file is written: its full path.
    void ArquivoSalvo(const QString& caminho);
    // Reads what a run of (empresa, dtIni, dtFim) starts from: the company's row and CRT, the
    // accountant's row (none for code 0), the period's run row and the company's SPED settings.
    void LerCadastros(int empresa, int contador, const QDate& dtIni, const QDate& dtFim);

    TDados& m_dados;
    TDadosSped& m_sped;
    ISpedFiscalTela* m_tela;
    QSqlRecord m_empresa;
    QSqlRecord m_contador;
    QSqlRecord m_config;
    int m_crt = 0;
    int m_spedExistente = 0; // SPED.CODIGO of the period's row found at the start, 0 when none

private:
    QString m_titulo, m_sucesso;
    int m_passo = 0;
    int m_total = 0;
    bool m_progresso = false;
    bool m_rodando = false;
    bool m_gerado = false;
    QString m_arquivoGerado;
    QStringList m_memoError;
    QStringList m_memoLog;
};
