// The save of the NF-e form ("F2 | Gravar"): its checks, the recalculation of every item (sharing of
// the note's values, approximate taxes, interstate partition), the totals and the stock
// reconciliation from the snapshot taken when the NF-e was opened; and the recipient field's rule
// for the nature of operation.
#include "backoffice/nfe/EdicaoNFe.h"

#include "backoffice/nfe/TextoNFe.h"
#include "backoffice/nfe/ImpostosItemNFe.h"
#include "common/base/ArredondamentoABNT.h"
#include "common/base/LogOperacao.h"
#include "common/base/PontosDeFalha.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "fiscal/nfe/rules/NumeroTextoNFCe.h"
#include "pos/nfce/registro/LinhasNFCe.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace {

using uTextoNFe::kModulo;
using uTextoNFe::texto;
using uTextoNFe::u;

// A code without dots and blanks ("0.60" -> "060").
QString semPontos(const QString& codigo)
{
    QString t = codigo;
    t.remove(QLatin1Char('.'));
    return t.trimmed();
}

// A rate stored as text, read with either decimal mark; 0 when empty or unreadable.
Currency taxaTexto(const QVariant& v)
{
    return uNumeroTextoNFCe::LerDecimal(texto(v), Currency());
}

// Quantities below this are no movement.
const Currency kMinimo = Currency::fromRaw(1); // 0.0001, the smallest stored quantity

} // namespace

// --- Checks and the save ------------------------------------------------------------------------

void TEdicaoNFe::verificarGravacao()
{
    const int itens = int(m_itens.size()) + (m_item->Inserindo() ? 1 : 0);
    if (itens == 0) {
        TLog::Aviso(kModulo, QStringLiteral("gravacao abortada"), QStringLiteral("NF-e sem itens"));
        throw EEdicaoNFe(u("Informe os itens da NF-e"));
    }
    const QString finalidade = m_master->Texto("FINALIDADE");
    if (!finalidade.isEmpty() && finalidade != QLatin1String("0")) {
        bool referenciada = false;
        for (const QVariantMap& r : Referencias())
            if (!texto(r.value("REFERENCIA")).isEmpty()) referenciada = true;
        if (!referenciada) {
            TLog::Aviso(kModulo, QStringLiteral("gravacao abortada"),
                        QStringLiteral("finalidade ") + finalidade + QStringLiteral(" sem chave referenciada"));
            throw EEdicaoNFe(u("Informe a chave referenciada"));
        }
    }
    if (m_master->Inteiro("CFOP") <= 0) {
        TLog::Aviso(kModulo, QStringLiteral("gravacao abortada"), QStringLiteral("sem natureza da operacao"));
        throw EEdicaoNFe(u("Informe a Natureza da Operação"));
    }
}

void TEdicaoNFe::Gravar()
{
    verificarGravacao();
    QString avisoNcm;
    QHash<QString, Currency> novoSnapshot;
    bool reconciliou = false;
    try {
        emTransacao([&] {
            if (m_item->EmEdicao()) {
                try {
                    GravarItem();
                } catch (const ENCMNaoEncontrado& e) {
                    // The item is saved; the notice waits for the end of the save.
                    avisoNcm = e.Message();
                }
            }
            GravarMaster();
            RecalculaItens();
            AtualizaTotais();
            if (AtualizarEstoque && m_master->Inteiro("FKVENDA") <= 0) {
                const auto espera = TDialogo::Espera(u("Atualizando saldos do estoque..."));
                novoSnapshot = reconciliarSnapshot();
                reconciliou = true;
            }
            TPontosDeFalha::Passar("nfe.gravar");
        });
    } catch (const std::exception& e) {
        m_ibpt.clear();
        TLog::Erro(kModulo, QStringLiteral("gravacao desfeita"), QString::fromUtf8(e.what()));
        recarregarMaster();
        RecarregarItens();
        throw;
    }
    m_ibpt.clear();
    if (reconciliou) {
        FSnapshotEstoque = novoSnapshot;
        m_temSnapshot = true;
    }
    RecarregarItens();
    LiberarTransmissao();
    TLog::Info(kModulo, QStringLiteral("gravada"),
               QStringLiteral("NF-e ") + m_master->Texto("NUMERO") + QStringLiteral(" pronta para transmitir"));
    if (!avisoNcm.isEmpty()) throw ENCMNaoEncontrado(avisoNcm);
}

// --- Recalculation --------------------------------------------------------------------------------

Currency TEdicaoNFe::CotaRateio(Currency valor, Currency totalItem, Currency subtotal)
{
    if (subtotal.isZero() || valor.isZero()) return {};
    return MultiplicaDivideABNT(valor, totalItem, subtotal);
}

int TEdicaoNFe::ItemDoRestoRateio()
{
    int codigo = 0;
    Currency maior;
    for (const QVariantMap& l : m_itens) {
        const Currency t = Currency::fromVariant(l.value("TOTAL"));
        if (codigo == 0 || t > maior) {
            codigo = l.value("CODIGO").toInt();
            maior = t;
        }
    }
    return codigo;
}

void TEdicaoNFe::postarItemRecalculado()
{
    // The item's posting computes its taxes (ICMS, ST, IPI, PIS, COFINS); its stock stays.
    m_item->Postar();
}

void TEdicaoNFe::RecalculaItens()
{
    if (m_master->Texto("FINALIDADE") == QLatin1String("3")) return;
    if (m_item->EmEdicao()) m_item->Cancelar();
    RecarregarItens();
    if (m_itens.isEmpty()) return;
    static const char* const kRateados[] = {"DESCONTO", "SEGURO", "OUTROS", "FRETE"};
    Currency subtotal;
    for (const QVariantMap& l : m_itens) subtotal += Currency::fromVariant(l.value("TOTAL"));
    // Items that sum to nothing share nothing (no division by zero).
    const bool ratear = subtotal > Currency();
    Currency somas[4];
    const QVector<QVariantMap> itens = m_itens;
    for (const QVariantMap& l : itens) {
        if (!m_item->Localizar({l.value("CODIGO")})) continue;
        m_item->Editar();
        for (const char* c : {"BASE_PIS_ICMS", "VALOR_PIS_ICMS", "VFCP", "VFCPUFDEST", "VICMSUFDEST", "VICMSUFREMET"})
            m_item->Define(QLatin1String(c), Currency());
        if (ratear) {
            const Currency total = m_item->Moeda("TOTAL");
            for (int i = 0; i < 4; ++i) {
                const Currency cota = CotaRateio(m_master->Moeda(kRateados[i]), total, subtotal);
                m_item->Define(QLatin1String(kRateados[i]), cota);
                somas[i] += cota;
            }
        }
        CalculaIBPTItem();
        CalculaDifalItem();
        postarItemRecalculado();
    }
    if (ratear) {
        const int resto = ItemDoRestoRateio();
        if (resto > 0 && m_item->Localizar({resto})) {
            bool mudou = false;
            m_item->Editar();
            for (int i = 0; i < 4; ++i) {
                const Currency diferenca = m_master->Moeda(kRateados[i]) - somas[i];
                if (diferenca.isZero()) continue;
                m_item->Define(QLatin1String(kRateados[i]), m_item->Moeda(kRateados[i]) + diferenca);
                mudou = true;
            }
            if (mudou) {
                CalculaIBPTItem();
                CalculaDifalItem();
                postarItemRecalculado();
            } else {
                m_item->Cancelar();
            }
        }
    }
    RecarregarItens();
}

void TEdicaoNFe::CalculaIBPTItem()
{
    TEditorRegistro& i = *m_item;
    const QVariantMap p = produto(i.Inteiro("ID_PRODUTO"));
    const QString ncm = texto(p.value("NCM"));
    for (const char* c : {"TRIB_IMP", "TRIB_EST", "TRIB_FED", "TRIB_MUN"}) i.Define(QLatin1String(c), Currency());
    if (m_master->Texto("FINALIDADE") == QLatin1String("3") || ncm.isEmpty()) return;
    auto it = m_ibpt.constFind(ncm);
    if (it == m_ibpt.constEnd()) {
        QVariantMap linha;
        QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT FIRST 1 NACIONALFEDERAL, IMPORTADOSFEDERAL, ESTADUAL, "
                                                     "MUNICIPAL FROM IBPT WHERE CODIGO = ? ORDER BY COALESCE(EX, '')"),
                                      {ncm});
        if (q.next()) {
            const QSqlRecord r = q.record();
            for (int k = 0; k < r.count(); ++k) linha.insert(r.fieldName(k).toUpper(), q.value(k));
        }
        it = m_ibpt.insert(ncm, linha);
    }
    uLinhasNFCe::TAliquotasIBPT a;
    a.nacional = taxaTexto(it->value("NACIONALFEDERAL"));
    a.importados = taxaTexto(it->value("IMPORTADOSFEDERAL"));
    a.estadual = taxaTexto(it->value("ESTADUAL"));
    a.municipal = taxaTexto(it->value("MUNICIPAL"));
    QString origem = semPontos(i.Texto("CST"));
    if (origem.isEmpty()) origem = semPontos(texto(p.value("CSTICMS")));
    const uLinhasNFCe::TTributosLinha t = uLinhasNFCe::TributosLinha(i.Moeda("TOTAL"), a, origem);
    i.Define(QStringLiteral("TRIB_IMP"), t.importados);
    i.Define(QStringLiteral("TRIB_FED"), t.federal);
    i.Define(QStringLiteral("TRIB_EST"), t.estadual);
    i.Define(QStringLiteral("TRIB_MUN"), t.municipal);
}

void TEdicaoNFe::CalculaDifalItem()
{
    TEditorRegistro& i = *m_item;
    for (const char* c : {"VBCUFDEST", "VFCP", "PICMSUFDEST", "PICMSINTER", "PICMSINTERPART", "VFCPUFDEST",
                          "VICMSUFDEST", "VICMSUFREMET"})
        i.Define(QLatin1String(c), Currency());
    const int cliente = m_master->Inteiro("ID_CLIENTE");
    if (cliente <= 0 || !m_master->Marcado("CONSUMIDOR_FINAL")) return;
    QSqlQuery d = m_dados.Executa(QStringLiteral("SELECT UF, ISENTO FROM PESSOA WHERE CODIGO = ?"), {cliente});
    if (!d.next()) return;
    const QString uf = texto(d.value(0)).toUpper();
    if (uf.isEmpty() || uf == m_config.uf || texto(d.value(1)) != QLatin1String("2")) return;
    // A recipient abroad ("EX") has no state rate: no partition.
    if (TDados::ColunaIcmsDoEstado(uf).isEmpty() || TDados::ColunaIcmsDoEstado(m_config.uf).isEmpty()) return;
    QSqlQuery e = m_dados.Executa(
        QStringLiteral("SELECT DIFAL_DESTINO, DIFAL_ORIGEM, RECOLHE_FCP FROM EMPRESA WHERE CODIGO = ?"),
        {m_config.empresa});
    Currency partDestino, partOrigem;
    bool recolheFcp = false;
    if (e.next()) {
        partDestino = taxaTexto(e.value(0));
        partOrigem = taxaTexto(e.value(1));
        recolheFcp = texto(e.value(2)) == QLatin1String("S");
    }
    const Currency interna = Currency::fromDouble(m_dados.BuscaIcms(QString(), uf, uf)).roundTo(2);
    const Currency interestadual = Currency::fromDouble(m_dados.BuscaIcms(QString(), m_config.uf, uf)).roundTo(2);
    i.Define(QStringLiteral("PICMSUFDEST"), interna);
    i.Define(QStringLiteral("PICMSINTER"), interestadual);
    i.Define(QStringLiteral("PICMSINTERPART"), partDestino);

    const QString cst = ImpostosNFe::FinalCST(i.Texto("CST"));
    const QString csosn = ImpostosNFe::LimpaCodigo(i.Texto("CSOSN"));
    static const QStringList kComBase = {"00", "10", "20", "70", "51", "90"};
    static const QStringList kCsosnComBase = {"201", "202", "203", "900"};
    Currency base;
    if (kComBase.contains(cst) || kCsosnComBase.contains(csosn)) {
        base = i.Moeda("BASE_ICMS");
        if (base.isZero()) base = i.Moeda("TOTAL");
    } else if (cst == QLatin1String("60") || csosn == QLatin1String("500")) {
        base = i.Moeda("TOTAL");
    }
    i.Define(QStringLiteral("VBCUFDEST"), base);
    if (base > Currency() && interestadual < interna) {
        const Currency diferenca = ImpostosNFe::Percentual(interna - interestadual, base);
        i.Define(QStringLiteral("VICMSUFDEST"), ImpostosNFe::Percentual(partDestino, diferenca));
        i.Define(QStringLiteral("VICMSUFREMET"), ImpostosNFe::Percentual(partOrigem, diferenca));
    }
    if (recolheFcp) {
        const Currency fcp = Currency::fromVariant(produto(i.Inteiro("ID_PRODUTO")).value("FCP"));
        i.Define(QStringLiteral("VFCP"), fcp);
        if (fcp > Currency()) i.Define(QStringLiteral("VFCPUFDEST"), ImpostosNFe::Percentual(fcp, base));
    }
}

// --- Stock snapshot ----------------------------------------------------------------------------------

QString TEdicaoNFe::ChaveEstoque(int produto, int grade)
{
    return QString::number(produto) + QLatin1Char('|') + QString::number(grade);
}

QHash<QString, Currency> TEdicaoNFe::QuantidadesEstoque()
{
    QHash<QString, Currency> r;
    if (Codigo() <= 0) return r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT ID_PRODUTO, COALESCE(FK_GRADE, 0), QTD, EVENDA FROM NFE_DETALHE "
                                                 "WHERE FKNFE = ? AND ID_PRODUTO IS NOT NULL"),
                                  {Codigo()});
    while (q.next()) {
        // An item copied from a document that already moved its stock never moves it again.
        if (texto(q.value(3)) == QLatin1String("S")) continue;
        r[ChaveEstoque(q.value(0).toInt(), q.value(1).toInt())] += Currency::fromVariant(q.value(2));
    }
    return r;
}

void TEdicaoNFe::CapturaSnapshotEstoque()
{
    FSnapshotEstoque = QuantidadesEstoque();
    m_temSnapshot = true;
}

QString TEdicaoNFe::LetraMovimento() const
{
    const QString m = m_master->Texto("MOVIMENTO").toUpper().left(1);
    return m == QLatin1String("E") ? m : QStringLiteral("S");
}

void TEdicaoNFe::moverChave(const QString& chave, Currency quantidade, const QString& letra)
{
    const int barra = chave.indexOf(QLatin1Char('|'));
    const int produto = chave.left(barra).toInt();
    const int grade = chave.mid(barra + 1).toInt();
    const double q = quantidade.toDouble();
    m_estoque.AtualizaEstoque(produto, q, 0, letra, QStringLiteral("R"), true);
    if (grade > 0) m_estoque.AtualizaGrade(produto, grade, q, letra, 0, true);
    m_estoque.AtualizaComposicao(produto, q, 0, letra, QStringLiteral("R"), true);
}

QHash<QString, Currency> TEdicaoNFe::reconciliarSnapshot()
{
    if (!m_temSnapshot) CapturaSnapshotEstoque();
    const QString letra = LetraMovimento();
    const QString oposta = letra == QLatin1String("S") ? QStringLiteral("E") : QStringLiteral("S");
    const QHash<QString, Currency> atual = QuantidadesEstoque();
    for (auto it = FSnapshotEstoque.constBegin(); it != FSnapshotEstoque.constEnd(); ++it) {
        const Currency diferenca = atual.value(it.key()) - it.value();
        if (diferenca.abs() < kMinimo) continue;
        moverChave(it.key(), diferenca.abs(), diferenca > Currency() ? letra : oposta);
    }
    for (auto it = atual.constBegin(); it != atual.constEnd(); ++it) {
        if (FSnapshotEstoque.contains(it.key()) || it.value().abs() < kMinimo) continue;
        moverChave(it.key(), it.value().abs(), it.value() > Currency() ? letra : oposta);
    }
    TPontosDeFalha::Passar("nfe.estoque.snapshot");
    return atual;
}

void TEdicaoNFe::AjustaEstoquePorSnapshot()
{
    if (!AtualizarEstoque || m_master->Inteiro("FKVENDA") > 0) return;
    const auto espera = TDialogo::Espera(u("Atualizando saldos do estoque..."));
    QHash<QString, Currency> novo;
    emTransacao([&] { novo = reconciliarSnapshot(); });
    FSnapshotEstoque = novo;
    m_temSnapshot = true;
}

// --- Recipient field ---------------------------------------------------------------------------------

void TEdicaoNFe::SairDestinatario()
{
    if (!Aberta() && !m_master->Inserindo()) return;
    if (m_master->Texto("FINALIDADE") == QLatin1String("3")) return;
    const int cliente = m_master->Inteiro("ID_CLIENTE");
    if (cliente <= 0) return;
    EditarMaster();
    // An entry keeps its movement and its nature: the rule is about exits.
    if (m_master->Texto("MOVIMENTO") == QLatin1String("S")) {
        const QString ufDestino = UFDestinatario();
        const QString cfop = m_master->Texto("CFOP");
        if (!ufDestino.isEmpty() && ufDestino == m_config.uf) {
            if (!cfop.startsWith(QLatin1Char('5'))) m_master->Define(QStringLiteral("CFOP"), 5102);
        } else if (!ufDestino.isEmpty()) {
            if (!cfop.startsWith(QLatin1Char('6'))) m_master->Define(QStringLiteral("CFOP"), 6102);
        }
    }
    QString numero = texto(m_dados.Valor(QStringLiteral("SELECT CNPJ FROM PESSOA WHERE CODIGO = ?"), {cliente}));
    numero = TDados::SoNumero(numero);
    if (numero.size() == 11) m_master->Define(QStringLiteral("CONSUMIDOR_FINAL"), QStringLiteral("S"));
}

void TEdicaoNFe::SairTransportador()
{
    if (!m_master->EmEdicao()) return;
    const int transportador = m_master->Inteiro("ID_TRANSPORTADOR");
    if (transportador <= 0) return;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT UFPLACA, PLACA, RNTC FROM TRANSPORTADORA WHERE CODIGO = ?"), {transportador});
    if (!q.next()) return;
    m_master->Define(QStringLiteral("UFPLACA"), q.value(0));
    m_master->Define(QStringLiteral("PLACA"), q.value(1));
    m_master->Define(QStringLiteral("RNTC"), q.value(2));
}

bool TEdicaoNFe::PodeImportar()
{
    if (m_config.puxaCfopProduto == QLatin1String("S") || m_master->Inteiro("CFOP") > 0) return true;
    TDialogo::Informar(u("Informação"), u("Informe a Natureza da Operação\r\ncaso não apareça na Lista: Menu "
                                          "Principal--> Fiscal --> CFOP\r\nLocalize CFOP e ative"));
    return false;
}
