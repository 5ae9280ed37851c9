#pragma once
// The notification centre of the back office: the catalogue of checks (certificate, NFC-e
// contingency and rejections, open NF-e, MDF-e not closed, migrations, a ready update, IBPT table,
// undelivered WhatsApp messages, receivables, payables, quotes, late and recurring service orders,
// products without NCM, stock and backup), the list they make, direct publication, and per company
// the checks switched off or snoozed (NOTIFICACAO_CONFIG: only exceptions are stored; ids upper
// case, compared without case). A failing check is logged and the others still run.
//
// The count checks run on whatever connection Avaliar is given: the UI thread's, or a worker's own
// connection (AvaliarEmSegundoPlano, through TPesquisaSegundoPlano); the recurring service orders are
// generated on the main data module afterwards, on the calling thread. A centre freed while its
// checks run drops their answer.
#include "common/db/PesquisaSegundoPlano.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class TDados;

enum class TNivelNotificacao { nvSucesso, nvInfo, nvAviso, nvCritico };

struct TNotificacao
{
    QString Id;
    TNivelNotificacao Nivel = TNivelNotificacao::nvInfo;
    QString Titulo, Detalhe, TextoAcao, AcaoMenu;
    QDateTime Quando;
    bool Fixa = false;
    bool Lida = false;
};

struct TItemCatalogo
{
    QString Id, Descricao;
};

// What the checks read besides the database.
struct TContextoNotificacoes
{
    int empresa = 0;
    QDate hoje;                 // the database's date
    QDateTime agora;            // creation time of the notifications
    QString validadeCertificado; // TDados::Valid_cert, dd/MM/yyyy
    QString versaoPronta;       // the updater's ready version ("" when none)
    QString pastaBackup;        // folder of the database backups
};

class TCentralNotificacoes
{
public:
    explicit TCentralNotificacoes(TDados& dados);
    ~TCentralNotificacoes();

    static const QVector<TItemCatalogo>& Catalogo();

    // Rebuilds the list from every check on the main connection (re-entry ignored).
    void Avaliar();
    // The count checks on a worker with its own connection; `pronto` runs on the application's
    // thread with the list rebuilt (after the recurring service orders), unless this centre is freed
    // first. False when one is running.
    bool AvaliarEmSegundoPlano(std::function<void()> pronto);
    // Lets a background evaluation end and its answer arrive (events processed; tests).
    void AguardarSegundoPlano();

    bool Publicar(const QString& aId, TNivelNotificacao aNivel, const QString& aTitulo, const QString& aDetalhe,
                  const QString& aTextoAcao = {}, const QString& aAcaoMenu = {}, bool aFixa = false);
    const QVector<TNotificacao>& Lista() const { return FLista; }
    int Total();
    int TotalNaoLidas();
    TNivelNotificacao NivelMaximo();
    bool TemCritico() { return NivelMaximo() == TNivelNotificacao::nvCritico; }
    void MarcarTodasLidas();
    void Remover(const QString& aId);

    bool LigadaNaEmpresa(const QString& aId);
    bool SilenciadaAte(const QString& aId, QDate& oAte);
    bool Habilitada(const QString& aId);
    void DefinirHabilitada(const QString& aId, bool aValor);
    void SilenciarAte(const QString& aId, int aDias);
    void ReativarAgora(const QString& aId);

    // --- what the program (or a test) supplies -------------------------------------------------
    // The database's date (default: CURRENT_DATE of the main connection).
    std::function<QDate()> Hoje;
    std::function<QDateTime()> Agora;
    // The updater's ready version, "" when none.
    std::function<QString()> VersaoPronta;
    // The backup folder: the server's setting when it has one, else "backup" beside the program.
    std::function<QString()> PastaBackup;
    // Runs before each check (tests inject a failure by raising).
    std::function<void(const QString& id)> AntesDaVerificacao;

    // The list the checks make (catalogue order, before sorting) on `db`; errors of a check logged.
    static QVector<TNotificacao> Verificar(QSqlDatabase db, const TContextoNotificacoes& c,
                                           const std::function<void(const QString&)>& antes = {});
    // Higher level first, equal levels oldest first.
    static void Ordenar(QVector<TNotificacao>& lista);

private:
    void CarregarConfig();
    TContextoNotificacoes contexto();
    void concluir(QVector<TNotificacao> verificadas);
    void recorrencia(QVector<TNotificacao>& lista, const TContextoNotificacoes& c);
    int empresa() const;
    bool gravar(const QString& sql, const QVariantList& params, const QString& erro);

    TDados& FDados;
    QVector<TNotificacao> FLista;
    QSet<QString> FDesligadas;
    QMap<QString, QDate> FSilencio;
    bool FConfigCarregada = false;
    bool FAvaliando = false;
    TPesquisaSegundoPlano FSegundoPlano;
};

// The process-wide centre over the global data module, created on first use.
TCentralNotificacoes& CentralNotificacoes();
// Frees it (the end of the program, a test's data module going away).
void LiberarCentralNotificacoes();
