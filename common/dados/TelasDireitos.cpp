#include "common/dados/TelasDireitos.h"

#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

QString RemoverAcentos(const QString& texto)
{
    static const QString com = QStringLiteral("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ");
    static const QString sem = QStringLiteral("aaeouaoaeioucuAAEOUAOAEIOUCU");
    QString r = texto;
    for (int i = 0; i < r.size(); ++i) {
        const int p = com.indexOf(r[i]);
        if (p >= 0) r[i] = sem[p];
    }
    return r;
}

// --- TELAS --------------------------------------------------------------------------------

namespace {
void GravaTela(TDados& dados, int codigo, const TItemTela& item)
{
    TransacaoDados t(dados.Conexao());
    dados.Executa(QStringLiteral("UPDATE OR INSERT INTO TELAS (CODIGO, TELA, NIVEL, PAI, NOME, FLAG) "
                                 "VALUES (?, ?, ?, ?, ?, 'S') MATCHING (CODIGO)"),
                  {codigo, item.tela, item.nivel, item.pai, RemoverAcentos(item.caption)});
    t.Confirma();
}

} // namespace

void InsereTela(TDados& dados, const QVector<TItemTela>& itens)
{
    struct Linha
    {
        int codigo;
        QString nome;
        int nivel, pai;
        QString flag;
    };
    QHash<QString, Linha> existentes;
    {
        QSqlQuery q =
            dados.Executa(QStringLiteral("SELECT CODIGO, TELA, NOME, NIVEL, PAI, FLAG FROM TELAS ORDER BY CODIGO"));
        while (q.next()) {
            const QString tela = q.value(1).toString();
            if (!existentes.contains(tela))
                existentes.insert(tela, {q.value(0).toInt(), q.value(2).toString(), q.value(3).toInt(),
                                         q.value(4).toInt(), q.value(5).toString().trimmed()});
        }
    }
    QVector<TItemTela> novos;
    for (const TItemTela& item : itens) {
        if (item.tela.isEmpty()) continue;
        if (const auto it = existentes.constFind(item.tela); it != existentes.constEnd()) {
            // A row already as it should be is not written again.
            const Linha& l = it.value();
            if (l.nome != RemoverAcentos(item.caption) || l.nivel != item.nivel || l.pai != item.pai ||
                l.flag != QLatin1String("S"))
                GravaTela(dados, l.codigo, item);
            continue;
        }
        if (item.separador || item.caption == QLatin1String("-")) continue;
        novos.append(item);
    }
    if (novos.isEmpty()) return;
    // New items are numbered under the registry's lock row, so that two terminals adding the
    // same items at once neither clash on a number nor register an item twice: the second
    // waits for the first, sees its rows and adds only what is still missing.
    constexpr int kTentativas = 50;
    for (int tentativa = 1;; ++tentativa) {
        try {
            TransacaoDados t(dados.Conexao());
            dados.Executa(
                QStringLiteral("UPDATE OR INSERT INTO TRAVA_REGISTRO (NOME) VALUES ('TELAS') MATCHING (NOME)"));
            QSet<QString> ja;
            int proximo = 0;
            {
                QSqlQuery q = dados.Executa(QStringLiteral("SELECT TELA, CODIGO FROM TELAS"));
                while (q.next()) {
                    ja.insert(q.value(0).toString());
                    proximo = std::max(proximo, q.value(1).toInt());
                }
            }
            for (const TItemTela& item : novos) {
                if (ja.contains(item.tela)) continue;
                dados.Executa(
                    QStringLiteral(
                        "INSERT INTO TELAS (CODIGO, TELA, NIVEL, PAI, NOME, FLAG) VALUES (?, ?, ?, ?, ?, 'S')"),
                    {++proximo, item.tela, item.nivel, item.pai, RemoverAcentos(item.caption)});
                ja.insert(item.tela);
            }
            t.Confirma();
            return;
        } catch (const std::exception& e) {
            if (tentativa >= kTentativas) throw;
            TLog::Aviso(QStringLiteral("Principal"), QStringLiteral("registro das telas"),
                        QStringLiteral("tentativa %1: %2").arg(tentativa).arg(QString::fromUtf8(e.what())));
        }
    }
}

void AjustaMenu(TDados& dados, const QVector<TItemTela>& itens)
{
    TransacaoDados t(dados.Conexao());
    dados.Executa(QStringLiteral("UPDATE TELAS SET FLAG = 'S'"));
    for (const TItemTela& item : itens) {
        if (item.tela.isEmpty() || item.separador || item.caption == QLatin1String("-")) continue;
        dados.Executa(QStringLiteral("UPDATE TELAS SET FLAG = '*' WHERE TELA = ?"), {item.tela});
    }
    dados.Executa(QStringLiteral("DELETE FROM TELAS WHERE FLAG IS DISTINCT FROM '*'"));
    dados.Executa(QStringLiteral("UPDATE TELAS SET FLAG = 'S'"));
    t.Confirma();
}

// --- Rights --------------------------------------------------------------------------------------

QMap<QString, QString> PermissoesDoUsuario(TDados& dados, int usuario)
{
    QMap<QString, QString> r;
    QSqlQuery q = dados.Executa(QStringLiteral("SELECT T.TELA, P.VISUALIZAR FROM PEMISSOES P "
                                               "LEFT JOIN TELAS T ON T.CODIGO = P.FKTELA WHERE P.FKUSUARIO = ?"),
                                {usuario});
    while (q.next()) {
        const QString tela = q.value(0).toString();
        if (!r.contains(tela)) r.insert(tela, q.value(1).toString().trimmed());
    }
    return r;
}
