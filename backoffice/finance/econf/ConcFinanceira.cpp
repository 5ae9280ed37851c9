#include "backoffice/finance/econf/ConcFinanceira.h"

#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "pos/nfce/econf/DmECONF.h"

#include <QSqlQuery>

namespace econf {

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QString titulo()
{
    return u(TConcFinanceira::kTitulo);
}

} // namespace

QStringList TLinhaConc::Colunas() const
{
    return {dtEvento.isValid() ? dtEvento.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString(),
            venda > 0 ? QString::number(venda) : QString(),
            evento,
            status,
            QString::number(codStatus),
            mensagem,
            protocolo,
            chave,
            QString::number(sequencia)};
}

TConcFinanceira::TConcFinanceira(TDados& dados, std::function<TDmECONF&()> modulo)
    : m_dados(dados), m_modulo(std::move(modulo))
{
    const QDateTime agora = TAmbiente::Atual().Agora();
    de = agora.addSecs(-720 * 3600).date();
    ate = agora.date();
}

QStringList TConcFinanceira::Situacoes()
{
    return {QStringLiteral("Todos"),     QStringLiteral("PENDENTE"), QStringLiteral("REGISTRADO"),
            QStringLiteral("REJEITADO"), QStringLiteral("ERRO"),     QStringLiteral("CANCELADO")};
}

QStringList TConcFinanceira::Titulos()
{
    return {QStringLiteral("Data/Hora"), QStringLiteral("Venda"),     QStringLiteral("Evento"),
            u("Situação"),               u("Cód. SEFAZ"),             QStringLiteral("Mensagem"),
            QStringLiteral("Protocolo"), QStringLiteral("Chave NFC-e"), QStringLiteral("Seq.")};
}

QString TConcFinanceira::NomeEvento(const QString& tipo)
{
    const QString t = tipo.trimmed();
    if (t == QLatin1String("110750")) return QStringLiteral("ECONF");
    if (t == QLatin1String("110751")) return QStringLiteral("Cancelamento ECONF");
    return t;
}

TDmECONF& TConcFinanceira::modulo()
{
    return m_modulo ? m_modulo() : DmECONF(m_dados);
}

void TConcFinanceira::Ler()
{
    std::vector<TLinhaConc> linhas;
    QString sql = QStringLiteral(
        "SELECT CODIGO, FK_VENDA, CHAVE_NFE, N_SEQ_EVENTO, TP_EVENTO, STATUS, COD_STATUS, PROTOCOLO, MENSAGEM, "
        "DT_EVENTO, DT_REGISTRO FROM CONC_FINANCEIRA WHERE CAST(DT_EVENTO AS DATE) BETWEEN ? AND ?");
    QVariantList p{de, ate};
    if (situacao != QLatin1String("Todos")) {
        sql += QStringLiteral(" AND STATUS = ?");
        p << situacao;
    }
    sql += QStringLiteral(" ORDER BY CODIGO DESC");
    try {
        QSqlQuery q = m_dados.Executa(sql, p);
        while (q.next()) {
            TLinhaConc l;
            l.codigo = q.value(0).toInt();
            l.venda = q.value(1).toInt();
            l.chave = q.value(2).toString().trimmed();
            l.sequencia = q.value(3).toInt();
            l.tipoEvento = q.value(4).toString().trimmed();
            l.evento = NomeEvento(l.tipoEvento);
            l.status = q.value(5).toString().trimmed();
            l.codStatus = q.value(6).toInt();
            l.protocolo = q.value(7).toString().trimmed();
            l.mensagem = q.value(8).toString().trimmed();
            l.dtEvento = q.value(9).toDateTime();
            l.dtRegistro = q.value(10).toDateTime();
            linhas.push_back(std::move(l));
        }
    } catch (const std::exception& e) {
        TLog::Aviso(QStringLiteral("ECONF"), QStringLiteral("lista"), QString::fromUtf8(e.what()));
        linhas.clear();
    }
    m_linhas = std::move(linhas);
}

QString TConcFinanceira::situacaoDe(int codigo)
{
    return m_dados.Valor(QStringLiteral("SELECT STATUS FROM CONC_FINANCEIRA WHERE CODIGO = ?"), {codigo}).toString().trimmed();
}

bool TConcFinanceira::Reenviar(int indice, const std::function<void(bool)>& aguardando)
{
    if (indice < 0 || indice >= int(m_linhas.size())) return false;
    const TLinhaConc linha = m_linhas[size_t(indice)];
    if (aguardando) aguardando(true);
    const TResultadoECONF r = modulo().EnviarECONF(linha.venda);
    if (aguardando) aguardando(false);
    // A success only for what the database holds as registered.
    const bool ok = r.Ok && r.FkConc > 0 && situacaoDe(r.FkConc) == QLatin1String("REGISTRADO");
    if (ok) {
        m_ultima = QStringLiteral("ECONF enviado. ") + r.Mensagem;
        TDialogo::Informar(titulo(), m_ultima);
    } else {
        QString erro = r.Erro;
        if (r.Ok && erro.isEmpty()) erro = QStringLiteral("O evento nao ficou registrado.");
        if (!r.Ok && r.Mensagem.isEmpty() && erro.isEmpty() && r.FkConc == 0)
            erro = QStringLiteral("A venda nao tem pagamento em cartao a conciliar ou NFC-e com chave.");
        m_ultima = (QStringLiteral("Falha no ECONF: ") + r.Mensagem + QLatin1Char(' ') + erro).trimmed();
        TDialogo::Erro(titulo(), m_ultima);
    }
    Ler();
    return ok;
}

bool TConcFinanceira::Cancelar(int indice, const std::function<void(bool)>& aguardando)
{
    if (indice < 0 || indice >= int(m_linhas.size())) return false;
    const TLinhaConc linha = m_linhas[size_t(indice)];
    if (linha.status != QLatin1String("REGISTRADO") || linha.tipoEvento != QLatin1String("110750")) {
        m_ultima = QStringLiteral("So e possivel cancelar um ECONF com status REGISTRADO.");
        TDialogo::Avisar(titulo(), m_ultima);
        return false;
    }
    if (!TDialogo::Confirmar(titulo(), QStringLiteral("Cancelar o ECONF selecionado?"))) return false;
    if (aguardando) aguardando(true);
    const TResultadoECONF r = modulo().CancelarECONF(linha.codigo);
    if (aguardando) aguardando(false);
    const bool ok = r.Ok && situacaoDe(linha.codigo) == QLatin1String("CANCELADO");
    if (ok) {
        m_ultima = QStringLiteral("ECONF cancelado. ") + r.Mensagem;
        TDialogo::Informar(titulo(), m_ultima);
    } else {
        m_ultima = (QStringLiteral("Falha ao cancelar: ") + r.Mensagem + QLatin1Char(' ') + r.Erro).trimmed();
        TDialogo::Erro(titulo(), m_ultima);
    }
    Ler();
    return ok;
}

} // namespace econf
