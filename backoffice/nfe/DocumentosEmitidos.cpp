/*
 * Reads the NFC-e and NF-e issued by one company between two dates and adds up the total of each
 * kind while the rows are read. The static helpers hold no state: they supply the default dates,
 * parse a typed date and format an amount. The query method alone goes through the shared data
 * object.
 */
#include "backoffice/nfe/DocumentosEmitidos.h"

#include "common/base/Ambiente.h"
#include "common/dados/Dados.h"

#include <QSqlQuery>

QDate TDocumentosEmitidos::InicioPadrao()
{
    const QDate hoje = TAmbiente::Atual().Agora().date();
    return QDate(hoje.year(), hoje.month(), 1);
}

QDate TDocumentosEmitidos::FimPadrao()
{
    return TAmbiente::Atual().Agora().date();
}

QDate TDocumentosEmitidos::LerData(const QString& texto)
{
    return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

QString TDocumentosEmitidos::Formatar(const Currency& valor)
{
    QString t = valor.roundCents().toString(2);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

TDocumentosDoPeriodo TDocumentosEmitidos::Filtrar(const QDate& de, const QDate& ate) const
{
    TDocumentosDoPeriodo r;
    // One reader serves both tables, so the two SELECTs must keep the same four columns and the
    // same three placeholders (from, to, company) in the same order: values are bound and read by
    // position.
    auto ler = [&](const QString& sql, QVector<TDocumentoEmitido>& linhas, Currency& total) {
        QSqlQuery q = m_dados.Executa(sql, {de, ate, m_dados.idEmpresa});
        while (q.next()) {
            TDocumentoEmitido d;
            d.Numero = q.value(0).toInt();
            d.Chave = q.value(1).toString().trimmed();
            d.DataEmissao = q.value(2).toDate();
            d.Total = Currency::fromVariant(q.value(3));
            total += d.Total;
            linhas.push_back(d);
        }
    };
    ler(QStringLiteral("SELECT NUMERO, CHAVE, DATA_EMISSAO, TOTAL FROM NFCE_MASTER WHERE SITUACAO NOT IN ('D','G','O') "
                       "AND MODELO = '65' AND DATA_EMISSAO BETWEEN ? AND ? AND FKEMPRESA = ? ORDER BY NUMERO"),
        r.NFCe, r.TotalNFCe);
    ler(QStringLiteral("SELECT NUMERO, CHAVE, DATA_EMISSAO, TOTAL FROM NFE_MASTER WHERE SITUACAO NOT IN ('1','4') "
                       "AND DATA_EMISSAO BETWEEN ? AND ? AND FKEMPRESA = ? ORDER BY NUMERO"),
        r.NFe, r.TotalNFe);
    return r;
}
