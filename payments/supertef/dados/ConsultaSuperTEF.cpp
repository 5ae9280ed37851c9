/*
 * Turns the typed period and filters of the transactions screen into rows of VENDAS_FPG,
 * optionally bringing those rows up to date from the service first. Carregar drives it: it reads
 * both dates, asks m_dm to synchronise, and then Abrir selects what the table holds by then, so
 * fresh data reaches the screen through the database. Detalhes works apart from that path, on a
 * row already loaded and, when given, the payment's JSON. No state is kept between calls beyond
 * the two references, which must outlive the object.
 */
#include "payments/supertef/dados/ConsultaSuperTEF.h"

#include "common/base/MoedaTexto.h"
#include "common/dados/Dados.h"
#include "payments/supertef/dados/DMSuperTEF.h"

#include <QSqlQuery>

namespace {

// A NULL column and a column of blanks both come out as an empty text, so the rows need no
// separate null test.
QString Texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

QString Reais(Currency v)
{
    return QStringLiteral("R$ ") + MoedaBr(v);
}

} // namespace

QStringList TConsultaTransacoesSuperTEF::ListaStatus()
{
    return {QStringLiteral("Todos"),     QStringLiteral("Solicitado"),     QStringLiteral("Pago"),
            QStringLiteral("Cancelado"), QStringLiteral("Cancelado/erro"), QStringLiteral("Recusado")};
}

QStringList TConsultaTransacoesSuperTEF::ListaBandeiras()
{
    QStringList r{QStringLiteral("Todas")};
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT DISTINCT TRIM(BANDEIRA) FROM VENDAS_FPG WHERE COALESCE(CODIGOPAGAMENTO, 0) > 0 "
                       "AND BANDEIRA IS NOT NULL AND TRIM(BANDEIRA) <> '' ORDER BY 1"));
    while (q.next()) r << q.value(0).toString();
    return r;
}

QDate TConsultaTransacoesSuperTEF::LerData(const QString& texto)
{
    return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// The text is trimmed first, so " 2 " gives "Credito". An unlisted code such as "9" is shown as it
// is, and an empty one stays empty.
QString TConsultaTransacoesSuperTEF::TipoPagamento(const QString& tipoTef)
{
    const QString t = tipoTef.trimmed();
    if (t == QLatin1String("1")) return QStringLiteral("Debito");
    if (t == QLatin1String("2")) return QStringLiteral("Credito");
    if (t == QLatin1String("3")) return QStringLiteral("PIX");
    if (t == QLatin1String("4")) return QStringLiteral("Voucher");
    return t;
}

std::vector<TLinhaTransacaoSuperTEF> TConsultaTransacoesSuperTEF::Abrir(const QDate& DATA_INI, const QDate& DATA_FIM,
                                                                        const QString& BANDEIRA, const QString& STATUS)
{
    std::vector<TLinhaTransacaoSuperTEF> r;
    // Empty, never null: a null parameter would select nothing.
    const QString bandeira = QStringLiteral("") + BANDEIRA.left(30), status = QStringLiteral("") + STATUS.left(30);
    // Both filters are bound twice, once for the "is it empty" test that switches the condition
    // off and once for the comparison itself. DT_TEF is cast to a date so the last day counts in
    // full: a payment at 23:59 on DATA_FIM is still selected. CODIGO settles the order of lines
    // with the same DT_TEF.
    QSqlQuery q = m_dados.Executa(
        QStringLiteral(
            "SELECT CODIGO, VENDAS_MASTER, DT_TEF, NSU, VALORPAGAMENTO, BANDEIRA, TIPO_TEF, TEF_STATUS, "
            "CODIGOPAGAMENTO, CODIGOAUTORIZACAO, REDE, DONOCARTAO, PARCELAS, DT_TEF_AUTORIZADO "
            "FROM VENDAS_FPG WHERE COALESCE(CODIGOPAGAMENTO, 0) > 0 AND COALESCE(FEZ_TEF, 'N') = 'S' "
            "AND CAST(DT_TEF AS DATE) BETWEEN ? AND ? "
            "AND (CAST(? AS VARCHAR(30)) = '' OR UPPER(COALESCE(BANDEIRA, '')) = UPPER(CAST(? AS VARCHAR(30)))) "
            "AND (CAST(? AS VARCHAR(30)) = '' OR UPPER(COALESCE(TEF_STATUS, '')) = UPPER(CAST(? AS VARCHAR(30)))) "
            "ORDER BY DT_TEF DESC, CODIGO DESC"),
        {DATA_INI, DATA_FIM, bandeira, bandeira, status, status});
    while (q.next()) {
        TLinhaTransacaoSuperTEF l;
        l.CODIGO = q.value(0).toInt();
        l.VENDAS_MASTER = q.value(1).toInt();
        l.DT_TEF = q.value(2).toDateTime();
        l.DATA_TRANSACAO = l.DT_TEF.date();
        l.HORA_TRANSACAO = l.DT_TEF.time();
        l.NSU = Texto(q.value(3));
        l.VALORPAGAMENTO = Currency::fromVariant(q.value(4));
        l.BANDEIRA = Texto(q.value(5));
        l.TIPO_PAGAMENTO = q.value(6).isNull() ? QString() : TipoPagamento(q.value(6).toString());
        l.TEF_STATUS = Texto(q.value(7));
        l.CODIGOPAGAMENTO = q.value(8).toLongLong();
        l.CODIGOAUTORIZACAO = Texto(q.value(9));
        l.REDE = Texto(q.value(10));
        l.DONOCARTAO = Texto(q.value(11));
        // Kept as text so that a NULL shows as empty and not as zero.
        l.PARCELAS = Texto(q.value(12));
        l.DT_TEF_AUTORIZADO = q.value(13).toDateTime();
        r.push_back(l);
    }
    return r;
}

std::vector<TLinhaTransacaoSuperTEF>
TConsultaTransacoesSuperTEF::Carregar(const QString& dataInicial, const QString& dataFinal, const QString& bandeira,
                                      const QString& status, bool sincronizar, QString& aviso)
{
    aviso.clear();
    const QDate ini = LerData(dataInicial);
    if (!ini.isValid()) throw ESuperTEF(QStringLiteral("Informe uma data inicial valida."));
    const QDate fim = LerData(dataFinal);
    if (!fim.isValid()) throw ESuperTEF(QStringLiteral("Informe uma data final valida."));
    // Equal dates pass, which gives a one-day period. All three checks come before the
    // synchronisation, so a bad period sends no request.
    if (ini > fim) throw ESuperTEF(QStringLiteral("A data final deve ser maior ou igual à data inicial."));
    if (sincronizar) {
        // The settings are read again here because ConfigCompleta only looks at what is already in
        // memory.
        m_dm.RecarregarConfig();
        if (!m_dm.ConfigCompleta()) {
            aviso = m_dm.MotivoFalhaConfig();
        } else {
            // A failed synchronisation must not hide the rows already stored, so it ends as a
            // warning and Abrir still runs below.
            try {
                m_dm.SincronizarPagamentosPeriodo(ini, fim);
            } catch (const std::exception& e) {
                aviso = QStringLiteral("Nao foi possivel sincronizar com o SuperTEF agora.\n") +
                        QString::fromUtf8(e.what());
            }
        }
    }
    return Abrir(ini, fim, bandeira == QLatin1String("Todas") ? QString() : bandeira,
                 status == QLatin1String("Todos") ? QString() : status);
}

QStringList TConsultaTransacoesSuperTEF::Detalhes(const TLinhaTransacaoSuperTEF* l, const TJsonSuperTEF* pagamento)
{
    if (!l) return {QStringLiteral("Selecione uma transacao para visualizar os detalhes.")};
    QStringList m{QStringLiteral("Resumo da transacao"),
                  QString(),
                  QStringLiteral("ID SuperTEF: ") + QString::number(l->CODIGOPAGAMENTO),
                  QStringLiteral("NSU: ") + l->NSU,
                  QStringLiteral("Valor: ") + Reais(l->VALORPAGAMENTO),
                  QStringLiteral("Bandeira: ") + l->BANDEIRA,
                  QStringLiteral("Tipo: ") + l->TIPO_PAGAMENTO,
                  QStringLiteral("Status: ") + l->TEF_STATUS,
                  QStringLiteral("Autorizacao: ") + l->CODIGOAUTORIZACAO,
                  QStringLiteral("Comprovante/ID: ") + QString::number(l->CODIGOPAGAMENTO),
                  QStringLiteral("Rede: ") + l->REDE,
                  QStringLiteral("Titular: ") + l->DONOCARTAO,
                  QStringLiteral("Parcelas: ") + l->PARCELAS};
    // Without the fetched payment the text ends at the stored columns. The order and data blocks
    // are optional one by one, so an answer lacking either still shows the rest.
    if (pagamento) {
        m << QString() << QStringLiteral("Detalhes sincronizados do SuperTEF")
          << QStringLiteral("Mensagem: ") + GetJSONStringValue(pagamento, "payment_message");
        if (const TJsonSuperTEF* o = GetJSONObjectValue(pagamento, "payment_order"))
            m << QStringLiteral("Order ID: ") + GetJSONStringValue(o, "order_id")
              << QStringLiteral("Descricao: ") + GetJSONStringValue(o, "description")
              << QStringLiteral("POS: ") + GetJSONStringValue(o, "pos_id");
        if (const TJsonSuperTEF* d = GetJSONObjectValue(pagamento, "payment_data"))
            m << QStringLiteral("Adquirente: ") + GetJSONStringValue(d, "acquirer_banco")
              << QStringLiteral("CNPJ adquirente: ") + GetJSONStringValue(d, "acquirer_cnpj")
              << QStringLiteral("Data autorizacao: ") + GetJSONStringValue(d, "authorization_date_time");
        m << QStringLiteral("Criado em: ") + GetJSONStringValue(pagamento, "created_at");
    }
    return m;
}
