#include "common/dados/RegrasCaixa.h"

#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/dados/ChaveTabela.h"

namespace {
QDate hoje()
{
    return TAmbiente::Atual().Agora().date();
}

// Marks a row that was just inserted (not an edit) for the rules that run after the post.
const QString kInserido = QStringLiteral("VIRTUAL_INSERIDO");

// The counter writes these tables too: keys from their sequences (ChaveNova).
void chaveAoInserir(TConjuntoDados& c, const QString& tabela)
{
    if (c.Estado() == TEstadoConjunto::dsInsert) c.Define(QStringLiteral("CODIGO"), ChaveNova(c.Dados(), tabela));
}

void caixaAposPostar(TConjuntoDados& c)
{
    TDados& d = c.Dados();
    d.Commit();
    const bool inserido = c.Campo(kInserido).toBool();
    c.Define(kInserido, false);
    // Only a new transfer gets its mirror: editing one must not write a second.
    if (!inserido || c.Campo(QStringLiteral("TRANSFERENCIA")).toInt() != 1) return;
    try {
        d.InsereEspelhoTransferencia(c.Linha());
        d.Commit();
    } catch (...) {
        // Without its mirror the transfer would take money out of one account only: the entry goes too.
        d.Rollback();
        try {
            d.Executa(QStringLiteral("DELETE FROM CAIXA WHERE CODIGO = ?"), {c.Campo(QStringLiteral("CODIGO"))});
            d.Commit();
        } catch (const std::exception& e) {
            TLog::Erro(QStringLiteral("Caixa"), QStringLiteral("transferência sem espelho"),
                       QString::fromUtf8(e.what()));
        }
        throw;
    }
}
} // namespace

void AdicionaRegrasCaixa(QHash<QString, TRegrasConjunto>& h)
{
    TRegrasConjunto caixa;
    caixa.tabela = QStringLiteral("CAIXA");
    caixa.chave = {QStringLiteral("CODIGO")};
    caixa.NovoRegistro = [](TConjuntoDados& c) { c.Define(QStringLiteral("DT_CADASTRO"), hoje()); };
    caixa.AntesPostar = [](TConjuntoDados& c) {
        c.Define(kInserido, c.Estado() == TEstadoConjunto::dsInsert);
        chaveAoInserir(c, QStringLiteral("CAIXA"));
    };
    caixa.AposPostar = caixaAposPostar;
    h.insert(QStringLiteral("qryCaixa"), caixa);

    TRegrasConjunto cc;
    cc.tabela = QStringLiteral("PESSOA_CONTA");
    cc.chave = {QStringLiteral("CODIGO")};
    cc.AntesPostar = [](TConjuntoDados& c) { chaveAoInserir(c, QStringLiteral("PESSOA_CONTA")); };
    h.insert(QStringLiteral("qryCC"), cc);

    for (const auto& [nome, tabela] : {std::pair{"qryCR", "CRECEBER"}, std::pair{"qryCP", "CPAGAR"}}) {
        TRegrasConjunto r;
        r.tabela = QString::fromLatin1(tabela);
        r.chave = {QStringLiteral("CODIGO")};
        r.AposPostar = [](TConjuntoDados& c) { c.Dados().Commit(); };
        h.insert(QString::fromLatin1(nome), r);
    }

    TRegrasConjunto contas;
    contas.tabela = QStringLiteral("CONTAS");
    contas.chave = {QStringLiteral("CODIGO")};
    contas.CamposCalculados = [](TConjuntoDados& c) {
        c.Define(QStringLiteral("VIRTUAL_SITUACAO"),
                 TDados::SituacaoConta(c.Campo(QStringLiteral("SITUACAO")).toString()));
    };
    h.insert(QStringLiteral("qryContas"), contas);
}
