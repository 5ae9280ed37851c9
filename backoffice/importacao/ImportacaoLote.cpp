/*
 * Imports a folder's XML notes in a worker thread, as consumer receipts or as supplier purchases.
 * Iniciar copies what the worker needs on the calling thread. The worker opens its own connection,
 * reads each file with Ler, saves it with Gravar in a transaction of its own and posts the result
 * back to the calling thread. Conferir and Gravar differ between the two kinds; the rest is
 * shared. A refused file becomes an entry in Erros and the batch goes on, while a failure outside
 * a file's own handling ends it. Processar is the blocking form of the same run.
 */
#include "backoffice/importacao/ImportacaoLote.h"

#include "backoffice/importacao/ChavesCompra.h"
#include "backoffice/compras/Bonificacao.h"
#include "backoffice/compras/ImportacaoXml.h"
#include "backoffice/nfe/ImportacaoXMLNFe.h"
#include "common/base/Currency.h"
#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/dados/FuncoesDiversas.h"
#include "common/db/TransacaoDados.h"
#include "fiscal/engine/pcnConversao.h"
#include "fiscal/nfe/engine/FiscNFe.h"
#include "fiscal/nfe/model/FiscNFeClasses.h"
#include "fiscal/nfe/model/pcnConversaoNFe.h"

#include <QDir>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <QSqlQuery>

namespace {

const QString kModulo = QStringLiteral("Importacao");

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Derives from EFiscException so that mensagemDe takes its text from Message().
class EImportacaoLote : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

QString digitos(const QString& t)
{
    return uBonificacao::SoDigitos(t);
}

QString mensagemDe(const std::exception& e)
{
    if (const auto* f = dynamic_cast<const EFiscException*>(&e)) return f->Message();
    return QString::fromUtf8(e.what());
}

// Rounds to two decimals for storage. The tax rates of the items pass through here too, so they
// also keep two decimals.
QVariant dinheiro(Currency v)
{
    return v.roundTo(2).toVariant();
}

} // namespace

// Builds the closing text. A cancelled run is announced as such even if it had errors, but the
// errors are still counted in the second line. With 3 imported, 1 already present and 2 errors,
// the second line reads "3 arquivo(s) importado(s), 1 já importado(s) antes, 2 com erro", followed
// by the hint to the tab. Files of another model are not mentioned.
QString TResumoLote::Mensagem(const QString& sucesso) const
{
    QString t = Cancelado ? u("Importação cancelada.")
                : Erros.isEmpty() ? sucesso
                                  : u("Importação finalizada com erros.");
    t += u("\n%1 arquivo(s) importado(s)").arg(Importados);
    if (JaPresentes > 0) t += u(", %1 já importado(s) antes").arg(JaPresentes);
    if (!Erros.isEmpty()) t += u(", %1 com erro: veja a aba \"Erros\"").arg(Erros.size());
    return t + QLatin1Char('.');
}

// Processados goes up for each file, while just one of the other tallies takes its outcome. The
// number of errors is the size of the Erros list, so there is no separate counter to keep in step.
void TResumoLote::Somar(const TArquivoProcessado& a)
{
    ++Processados;
    switch (a.Resultado) {
    case TArquivoProcessado::Situacao::Importado: ++Importados; break;
    case TArquivoProcessado::Situacao::JaPresente: ++JaPresentes; break;
    case TArquivoProcessado::Situacao::OutroModelo: ++OutroModelo; break;
    case TArquivoProcessado::Situacao::Erro: Erros << a.Erro; break;
    }
}

// What a run and the calling thread share: the stop request, whether the worker still runs and
// whether its answers are still wanted.
struct TImportacaoLote::TEstado
{
    // The calling thread sets cancelar and the worker reads it. With ativo, the worker clears what
    // the calling thread watches. Both are atomic because they cross threads without a lock.
    std::atomic_bool cancelar{false};
    std::atomic_bool ativo{false};
    bool calado = false; // read and set on the calling thread only
};

TImportacaoLote::TImportacaoLote(TDados& dados, TDMEstoque& estoque)
    : m_dados(dados), m_estoque(estoque), m_receptor(std::make_unique<QObject>())
{
}

TImportacaoLote::~TImportacaoLote()
{
    Encerrar();
    // Gone after the worker: no answer is ever posted to a destroyed object.
    m_receptor.reset();
}

// Stops the run, waits for the thread and frees it. Answers still queued hold their own share of
// the old TEstado, where calado is already set, so they stay silent after m_estado is released.
// With no run behind it, the call does nothing.
void TImportacaoLote::Encerrar()
{
    Cancelar(true);
    delete m_trabalhador;
    m_trabalhador = nullptr;
    m_estado.reset();
}

QStringList TImportacaoLote::ArquivosDaPasta(const QString& pasta)
{
    return TImportacaoXMLNFe::ArquivosDaPasta(pasta);
}

// Reads one file and reports the outcome in the returned value instead of throwing. A file that
// LerAutorizada answers with false comes back with neither note nor error, which Iniciar treats as
// another model. This runs on the worker, and Conferir relies on m_cnpjEmpresa, which is set
// before the thread starts.
TArquivoLote TImportacaoLote::Ler(TFiscNFe& motor, const QString& pasta, const QString& nome) const
{
    TArquivoLote a;
    a.Nome = nome;
    try {
        TImportacaoXMLNFe::ConferirNomeDeArquivo(nome);
        QString chave;
        if (!TImportacaoXMLNFe::LerAutorizada(motor, QDir(pasta).filePath(nome), Modelo(),
                                              [this](const TNFe& n) { Conferir(n); }, chave))
            return a;
        const NotaFiscal& nota = motor.NotasFiscais()[0];
        // The note is copied out of the engine, which goes on to read the next file.
        a.NFe = std::make_shared<const TNFe>(nota.NFe());
        a.Xml = nota.XMLOriginal();
        a.Chave = chave;
    } catch (const std::exception& e) {
        a.Erro = mensagemDe(e);
    }
    return a;
}

// True from Iniciar until the worker has finished its last file, even if the final answers are
// still waiting to be delivered.
bool TImportacaoLote::EmAndamento() const
{
    return m_estado && m_estado->ativo;
}

// Without esperar this only leaves a request: the worker stops before the next file, and its
// answers, including the summary, are still delivered. With esperar it blocks until the thread has
// ended and then silences the run.
void TImportacaoLote::Cancelar(bool esperar)
{
    if (!m_estado) return;
    m_estado->cancelar = true;
    if (!esperar) return;
    if (m_trabalhador) m_trabalhador->wait();
    // Answers already posted are dropped.
    m_estado->calado = true;
}

void TImportacaoLote::Iniciar(const QString& pasta, const QStringList& nomes, QObject* contexto, TAoArquivo aoArquivo,
                              TAoTerminar aoTerminar)
{
    if (EmAndamento()) throw EImportacaoLote(u("Uma importação de XML já está em andamento."));
    // Clears away the previous run, which has finished but whose thread object and state may still
    // exist. Doing it before the new state is created keeps the old run's silence from reaching
    // the new one.
    Encerrar();
    // Taken here, on the thread that owns the main connection.
    m_cnpjEmpresa = digitos(m_dados.Empresa(QStringLiteral("CNPJ")).toString());
    // The folder for copies is looked up for model 55 alone; with any other model the path stays
    // empty.
    m_pastaXml = Modelo() == 55 ? PastaXmlCompra() : QString();
    // The worker gets copies of these values, because m_dados and its connection belong to the
    // calling thread.
    const ConfigBanco cfg = m_dados.Config();
    const QString pastaExe = m_dados.PastaExe();
    const int empresa = m_dados.idEmpresa;
    const int usuario = m_dados.idUsuario;
    const auto antesDeGravar = AntesDeGravar;

    auto estado = std::make_shared<TEstado>();
    estado->ativo = true;
    m_estado = estado;
    QObject* receptor = m_receptor.get();
    // Becomes null if contexto is destroyed during the run, and the check in postar then drops the
    // answer.
    QPointer<QObject> destino(contexto);
    // Runs `f` on the calling thread while the answers are wanted and `contexto` lives.
    const auto postar = [receptor, estado, destino](std::function<void()> f) {
        QMetaObject::invokeMethod(
            receptor,
            [estado, destino, f = std::move(f)] {
                if (!estado->calado && destino) f();
            },
            Qt::QueuedConnection);
    };
    // Runs on the calling thread, so m_ultimo needs no lock. It is updated before aoArquivo is
    // called, which can therefore already read it. A file that created no record leaves it alone.
    const auto arquivoFeito = [this, aoArquivo = std::move(aoArquivo)](const TArquivoProcessado& a) {
        if (a.Registro > 0) m_ultimo = a.Registro;
        if (aoArquivo) aoArquivo(a);
    };

    // The body of the worker thread. The callbacks are not called from here: they go through
    // postar, whose queued calls arrive in the order they were posted, so the summary comes after
    // the last file.
    m_trabalhador = QThread::create([this, estado, postar, arquivoFeito, aoTerminar = std::move(aoTerminar), pasta,
                                     nomes, cfg, pastaExe, empresa, usuario, antesDeGravar] {
        TResumoLote r;
        try {
            // The worker's own module and connection, opened, used and closed on this thread.
            auto dados = std::make_unique<TDados>(nullptr, pastaExe);
            QString erro;
            if (!dados->Conectar(cfg, &erro))
                throw EImportacaoLote(u("Não foi possível abrir a conexão da importação: ") + erro);
            // The new module knows nothing of the main one's session. The ids are set before
            // AbreEmpresa, and Gravar later writes them into the records.
            dados->idEmpresa = empresa;
            dados->idUsuario = usuario;
            dados->AbreEmpresa();
            TDMEstoque estoque(dados.get());
            // The engine lives and dies on the thread that reads.
            std::unique_ptr<TFiscNFe> motor = TImportacaoXMLNFe::MotorDeLeitura();
            for (int i = 0; i < nomes.size(); ++i) {
                // The request is looked at between files, so a file already begun is finished. If
                // it comes during the third of ten files, the third is completed and the other
                // seven are not opened.
                if (estado->cancelar) {
                    r.Cancelado = true;
                    break;
                }
                const TArquivoLote a = Ler(*motor, pasta, nomes.at(i));
                TArquivoProcessado f;
                f.Indice = i;
                f.Nome = a.Nome;
                QString motivo = a.Erro;
                // Tested before the error text, so a file of another model is neither saved nor
                // counted as an error.
                if (a.OutroModelo()) {
                    f.Resultado = TArquivoProcessado::Situacao::OutroModelo;
                } else if (motivo.isEmpty()) {
                    // This inner try keeps a failure with one file. Its reason goes to motivo and
                    // the loop moves on to the next name.
                    try {
                        // The hook gets the worker's module and runs on the worker's thread,
                        // before the file's transaction is opened.
                        if (antesDeGravar) antesDeGravar(*dados);
                        TransacaoDados t(dados->Conexao());
                        int registro = 0;
                        const bool gravado = Gravar(*dados, estoque, a, registro);
                        // Reached only if Gravar returned, so a header is not confirmed without
                        // its items.
                        t.Confirma();
                        f.Resultado = gravado ? TArquivoProcessado::Situacao::Importado
                                              : TArquivoProcessado::Situacao::JaPresente;
                        // A file already present reports record 0, so it does not replace the last
                        // imported one in m_ultimo.
                        f.Registro = gravado ? registro : 0;
                        TLog::Info(kModulo, gravado ? QStringLiteral("xml importado") : QStringLiteral("xml ja importado"),
                                   a.Nome + QLatin1Char('|') + a.Chave);
                    } catch (const std::exception& e) {
                        motivo = mensagemDe(e);
                    }
                }
                // Gathers the reasons from reading and from saving in one place. The text joins
                // file name and reason with a bar, as in "nota1.xml|reason".
                if (!motivo.isEmpty()) {
                    f.Resultado = TArquivoProcessado::Situacao::Erro;
                    f.Erro = a.Nome + QLatin1Char('|') + motivo;
                    TLog::Aviso(kModulo, QStringLiteral("xml recusado"), f.Erro);
                }
                r.Somar(f);
                postar([arquivoFeito, f] { arquivoFeito(f); });
            }
            motor.reset();
            dados.reset();
        } catch (const std::exception& e) {
            // Takes failures that are not tied to a file, such as a connection that does not open.
            // The entry has no file name in front, the tallies made so far are kept and the
            // summary is still posted.
            r.Erros << mensagemDe(e);
            TLog::Erro(kModulo, QStringLiteral("importacao em lote interrompida"), mensagemDe(e));
        }
        // Cleared before the summary is posted, so aoTerminar finds EmAndamento() false and may
        // start another import.
        estado->ativo = false;
        postar([aoTerminar, r] {
            if (aoTerminar) aoTerminar(r);
        });
    });
    m_trabalhador->start();
}

// Runs Iniciar and waits for its end in a local event loop, which is needed because the answers
// arrive as queued calls on this same thread. aoProcessar receives the zero-based index of a file
// after it has been handled.
TResumoLote TImportacaoLote::Processar(const QString& pasta, const QStringList& nomes,
                                       const std::function<void(int)>& aoProcessar)
{
    TResumoLote r;
    bool terminou = false;
    QObject contexto;
    QEventLoop laco;
    Iniciar(
        pasta, nomes, &contexto,
        [&](const TArquivoProcessado& a) {
            if (aoProcessar) aoProcessar(a.Indice);
        },
        [&](const TResumoLote& resumo) {
            r = resumo;
            terminou = true;
            laco.quit();
        });
    if (!terminou) laco.exec();
    // The summary is posted from inside the worker, so the thread may still be winding down when
    // it arrives here.
    if (m_trabalhador) m_trabalhador->wait();
    return r;
}

// --- Consumer receipts ---------------------------------------------------------------------------

void TImportacaoLoteNFCe::Conferir(const TNFe& n) const
{
    const QString emitente = digitos(n.Emit.CNPJCPF);
    if (m_cnpjEmpresa.isEmpty() || emitente != m_cnpjEmpresa)
        throw EImportacaoLote(u("NFC-e não emitida por esta empresa (CNPJ do emitente %1).").arg(emitente));
}

// Saves a receipt as one NFCE_MASTER row with its items and returns false when the receipt came
// from one of the shop's own sales. A receipt imported earlier is written over under the same
// code, so importing it again refreshes the record instead of doubling it.
bool TImportacaoLoteNFCe::Gravar(TDados& dados, TDMEstoque& estoque, const TArquivoLote& a, int& registro) const
{
    const TNFe& n = *a.NFe;
    int codigo = 0;
    {
        QSqlQuery q = dados.Executa(
            QStringLiteral("SELECT FIRST 1 CODIGO, FK_VENDA FROM NFCE_MASTER WHERE CHAVE = ? ORDER BY CODIGO"), {a.Chave});
        if (q.next()) {
            // A receipt the shop issued from one of its sales is its own record: the file adds nothing.
            if (q.value(1).toInt() > 0) return false;
            // Here FK_VENDA is null or zero, which marks a record without a sale behind it, and
            // its code is used again.
            codigo = q.value(0).toInt();
        }
    }
    const bool novo = codigo <= 0;
    if (novo) codigo = ChaveNova(dados, QStringLiteral("NFCE_MASTER"));
    // A receipt of an unidentified consumer goes to the person without a document (the default
    // consumer first), never to a new nameless one.
    int cliente = 0;
    if (digitos(n.Dest.CNPJCPF).isEmpty() && n.Dest.xNome.trimmed().isEmpty()) {
        cliente = dados.Valor(QStringLiteral("SELECT FIRST 1 CODIGO FROM PESSOA WHERE COALESCE(TRIM(CNPJ), '') = '' "
                                               "ORDER BY CODIGO"))
                      .toInt();
        // With no such person registered, a copy of the note gets a fixed consumer name, so that
        // ClienteDaNota has a name to work with. The note itself is const and keeps its blank one.
        if (cliente <= 0) {
            TNFe consumidor = n;
            consumidor.Dest.xNome = QStringLiteral("CONSUMIDOR FINAL");
            cliente = TImportacaoXMLNFe::ClienteDaNota(dados, consumidor);
        }
    }
    // Covers identified consumers, for whom cliente is still 0 at this point.
    if (cliente <= 0) cliente = TImportacaoXMLNFe::ClienteDaNota(dados, n);
    const TICMSTot& tot = n.Total.ICMSTot;
    // These values follow the order of colunas below, position by position. codigo must stay last:
    // it fills the last column of the INSERT and the WHERE of the UPDATE.
    const QVariantList valores = {QStringLiteral("T"),
                                  dados.idEmpresa,
                                  1,
                                  1,
                                  1,
                                  1,
                                  cliente,
                                  QStringLiteral("N"),
                                  QStringLiteral("N"),
                                  n.Ide.dEmi.date(),
                                  n.Ide.dEmi.date(),
                                  n.Ide.dEmi.time(),
                                  n.Ide.dEmi.time(),
                                  n.Ide.nNF,
                                  QString::number(n.Ide.modelo),
                                  QString::number(n.Ide.serie),
                                  a.Chave,
                                  n.procNFe.nProt.trimmed().left(20),
                                  dinheiro(tot.vProd),
                                  dinheiro(tot.vDesc),
                                  dinheiro(tot.vNF),
                                  dinheiro(tot.vBC),
                                  dinheiro(tot.vICMS),
                                  dinheiro(tot.vPIS),
                                  dinheiro(tot.vCOFINS),
                                  a.Xml,
                                  codigo};
    // Split once and kept for later calls. Both statements are built from this list, which keeps
    // them in step with each other.
    static const QStringList colunas = QStringLiteral(
        "SITUACAO, FKEMPRESA, FK_CAIXA, FK_USUARIO, FK_VENDEDOR, ID_EMITENTE, ID_CLIENTE, ABERTO, FLAG, DATA_EMISSAO, "
        "DATA_SAIDA, HORA_EMISSAO, HORA_SAIDA, NUMERO, MODELO, SERIE, CHAVE, PROTOCOLO, SUBTOTAL, DESCONTO, TOTAL, "
        "BASEICMS, TOTALICMS, TOTALICMSPIS, TOTALICMSCOFINS, XML, CODIGO").split(QStringLiteral(", "));
    if (novo) {
        dados.Executa(QStringLiteral("INSERT INTO NFCE_MASTER (") + colunas.join(QStringLiteral(", ")) +
                            QStringLiteral(") VALUES (") +
                            QStringList(colunas.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')'),
                        valores);
    } else {
        QStringList sets;
        // Stops before the last name, CODIGO, so 26 of the 27 columns are set and the 27th value
        // is left for the WHERE.
        for (int i = 0; i < colunas.size() - 1; ++i) sets << colunas.at(i) + QStringLiteral(" = ?");
        dados.Executa(QStringLiteral("UPDATE NFCE_MASTER SET ") + sets.join(QStringLiteral(", ")) +
                            QStringLiteral(" WHERE CODIGO = ?"),
                        valores);
    }
    // A receipt written over gets its items anew, so none of the old ones remains or appears
    // twice. For a new code there is nothing to delete.
    dados.Executa(QStringLiteral("DELETE FROM NFCE_DETALHE WHERE FKVENDA = ?"), {codigo});

    using namespace pcnConversao;
    for (int i = 0; i < n.Det.Count(); ++i) {
        const TDetCollectionItem& det = n.Det[i];
        const TProd& p = det.Prod;
        const TImposto& im = det.Imposto;
        const QString cst = CSTICMSToStr(im.ICMS.CST);
        // BLOQUEADO is the literal 'S' among the placeholders, so the 27 columns take 26 values.
        // ITEM is the position in the list, starting at 1. TOTAL is the item's value less its
        // discount: 10.00 with 1.50 off is stored as 8.50. An empty CST stays empty instead of
        // being saved as the origin digit alone.
        dados.Executa(
            QStringLiteral("INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, ITEM, NCM, CFOP, UNIDADE, COD_BARRA, "
                           "PRECO, QTD, VALOR_ITEM, VDESCONTO, TOTAL, BLOQUEADO, CST, CSOSN, BASE_ICMS, ALIQ_ICMS, "
                           "VALOR_ICMS, CST_PIS, BASE_PIS_ICMS, ALIQ_PIS_ICMS, VALOR_PIS_ICMS, CST_COFINS, "
                           "BASE_COFINS_ICMS, ALIQ_COFINS_ICMS, VALOR_COFINS_ICMS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, 'S', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {ChaveNova(dados, QStringLiteral("NFCE_DETALHE")),
             codigo,
             TImportacaoXMLNFe::ProdutoDoItem(dados, estoque, p),
             i + 1,
             p.NCM.trimmed().left(10),
             p.CFOP.trimmed().left(4),
             p.uCom.trimmed().left(3),
             p.cEAN.trimmed().left(14),
             Currency::fromDouble(p.vUnCom).roundTo(2).toVariant(),
             p.qCom.toVariant(),
             dinheiro(p.vProd),
             dinheiro(p.vDesc),
             dinheiro(p.vProd - p.vDesc),
             cst.isEmpty() ? QString() : OrigToStr(im.ICMS.orig) + cst,
             CSOSNIcmsToStr(im.ICMS.CSOSN).left(4),
             dinheiro(im.ICMS.vBC),
             dinheiro(im.ICMS.pICMS),
             dinheiro(im.ICMS.vICMS),
             CSTPISToStr(im.PIS.CST).left(2),
             dinheiro(im.PIS.vBC),
             dinheiro(im.PIS.pPIS),
             dinheiro(im.PIS.vPIS),
             CSTCOFINSToStr(im.COFINS.CST).left(2),
             dinheiro(im.COFINS.vBC),
             dinheiro(im.COFINS.pCOFINS),
             dinheiro(im.COFINS.vCOFINS)});
    }
    registro = codigo;
    return true;
}

// --- Supplier NF-e ---------------------------------------------------------------------------------

void TImportacaoLoteCompra::Conferir(const TNFe& n) const
{
    const QString destino = digitos(n.Dest.CNPJCPF);
    if (m_cnpjEmpresa.isEmpty() || destino != m_cnpjEmpresa)
        throw EImportacaoLote(u("NF-e não emitida para esta empresa (CNPJ do destinatário %1).")
                                  .arg(destino.isEmpty() ? u("não informado") : destino));
}

// Saves a supplier's note as one COMPRA row with its COMPRA_ITENS. A note already entered is left
// untouched and false is returned, unlike receipts, which are written over. A null STATUS counts
// as 'A', so such a purchase also blocks a second import.
bool TImportacaoLoteCompra::Gravar(TDados& dados, TDMEstoque& estoque, const TArquivoLote& a, int& registro) const
{
    const TNFe& n = *a.NFe;
    // A purchase is the note's by its access key; a cancelled one does not count.
    if (dados.Valor(QStringLiteral("SELECT FIRST 1 ID FROM COMPRA WHERE CHAVE = ? AND COALESCE(STATUS, 'A') <> 'C'"),
                      {a.Chave})
            .isValid())
        return false;
    // The copy on disk is an extra: if it fails, a warning is logged and the purchase is saved all
    // the same, with the XML in its own column.
    if (SalvarXmlCompraEm(m_pastaXml, a.Xml, a.Chave).isEmpty())
        TLog::Aviso(kModulo, QStringLiteral("copia do XML de compra nao gravada"), a.Chave);

    const int fornecedor = TImportacaoXml::Fornecedor(dados, n);
    const QString ufEmpresa = dados.Empresa(QStringLiteral("UF")).toString().trimmed().toUpper();
    // Compares the supplier's state with the company's, trimmed and in capitals. A supplier in SP
    // selling to a company in SP gives 1102, and one in MG gives 2102. All items of the note
    // receive this code instead of the one printed on them.
    const QString cfop = n.Emit.EnderEmit.UF.trimmed().toUpper() == ufEmpresa ? QStringLiteral("1102")
                                                                               : QStringLiteral("2102");
    const bool simples = n.Emit.CRT == TpcnCRT::crtSimplesNacional;
    const TICMSTot& tot = n.Total.ICMSTot;
    // The bases of IPI, PIS and COFINS are the sums of the items' bases (the totals carry values only).
    Currency baseIpi, basePis, baseCofins;
    for (int i = 0; i < n.Det.Count(); ++i) {
        baseIpi += n.Det[i].Imposto.IPI.vBC;
        basePis += n.Det[i].Imposto.PIS.vBC;
        baseCofins += n.Det[i].Imposto.COFINS.vBC;
    }
    // Taken before the header is written, because the items refer to it through FK_COMPRA.
    const int compra = uChavesCompra::ProximoId(dados, QStringLiteral("COMPRA"));
    // The note's issue date fills both the entry and the issue date. The status and the closing
    // flags are literals in the statement, so the list of values skips them.
    dados.Executa(
        QStringLiteral("INSERT INTO COMPRA (ID, EMPRESA, FORNECEDOR, STATUS, DTENTRADA, DTEMISSAO, NR_NOTA, MODELO, SERIE, "
                       "CHAVE, SUBTOTAL, FRETE, SEGURO, DESPESAS, DESCONTO, TOTAL, BASE_ICM, TOTAL_ICM, BASE_ST, "
                       "TOTAL_ST, BASE_IPI, TOTAL_IPI, BASE_PIS, TOTAL_PIS, BASE_COF, TOTAL_COF, XML, GERA_CP, GERA_ES, "
                       "AJUSTA_PC, AJUSTA_PV, EHFISCAL, LEUXML) VALUES (?, ?, ?, 'F', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', 'N', 'N', 'N', 'S', 'S')"),
        {compra,
         dados.idEmpresa,
         fornecedor,
         n.Ide.dEmi.date(),
         n.Ide.dEmi.date(),
         QString::number(n.Ide.nNF),
         QString::number(n.Ide.modelo),
         QString::number(n.Ide.serie),
         a.Chave,
         dinheiro(tot.vProd),
         dinheiro(tot.vFrete),
         dinheiro(tot.vSeg),
         dinheiro(tot.vOutro),
         dinheiro(tot.vDesc),
         dinheiro(tot.vNF),
         dinheiro(tot.vBC),
         dinheiro(tot.vICMS),
         dinheiro(tot.vBCST),
         dinheiro(tot.vST),
         dinheiro(baseIpi),
         dinheiro(tot.vIPI),
         dinheiro(basePis),
         dinheiro(tot.vPIS),
         dinheiro(baseCofins),
         dinheiro(tot.vCOFINS),
         a.Xml});

    using namespace pcnConversao;
    for (int i = 0; i < n.Det.Count(); ++i) {
        const TDetCollectionItem& det = n.Det[i];
        const TProd& p = det.Prod;
        const TICMS& icms = det.Imposto.ICMS;
        const TIPI& ipi = det.Imposto.IPI;
        const QString cst = CSTICMSToStr(icms.CST);
        QString cstIcm = OrigToStr(icms.orig) + cst;
        // The item's own code, origin included, is replaced by 041 in two cases: when the supplier
        // is under Simples Nacional, and when the item says 00 but carries no ICMS value.
        // Otherwise origin and CST are joined, so origin 1 with CST 60 gives 160.
        if (simples || (cst == QLatin1String("00") && icms.vICMS.isZero())) cstIcm = QStringLiteral("041");
        // The CST of IPI is an enumeration and holds some value even when the note has no IPI. It
        // is therefore written only if the framing code, the value or the base shows that there is
        // one.
        const bool temIpi = !ipi.cEnq.trimmed().isEmpty() || !ipi.vIPI.isZero() || !ipi.vBC.isZero();
        // The unit price travels as text with six decimals and is cast in the statement, so
        // 1.2345678 is stored as 1.234568 instead of being cut to cents like the other amounts.
        // The item number comes from the note and falls back to the position in the list when the
        // note gives none.
        dados.Executa(
            QStringLiteral("INSERT INTO COMPRA_ITENS (ID, FK_COMPRA, EMPRESA, ITEM, FK_PRODUTO, FK_PRODUTO_FORN, QTD, "
                           "VL_UNITARIO, VL_ITEM, FRETE1, SEGURO, DESPESA, DESCONTO, CST_ICM, CSOSN, BASE_ICMS, ALIQ_ICMS, "
                           "VL_ICMS, BASE_ST, ALIQ_ST, VL_ST, CST_IPI, BASE_IPI, ALIQ_IPI, VL_IPI, CST_PIS, BASE_PIS, "
                           "ALIQ_PIS, VL_PIS, CST_COF, BASE_COF, ALIQ_COF, VL_COF, CFOP, FK_USUARIO, BLOQUEADO, E_MEDIO, "
                           "GERA_CP, GERA_ES) VALUES (?, ?, ?, ?, ?, ?, ?, CAST(? AS NUMERIC(15,6)), ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'S', 0, 'N', 'N')"),
            {uChavesCompra::ProximoId(dados, QStringLiteral("COMPRA_ITENS")),
             compra,
             dados.idEmpresa,
             p.nItem > 0 ? p.nItem : i + 1,
             TImportacaoXMLNFe::ProdutoDoItem(dados, estoque, p),
             p.cProd.trimmed().left(30),
             p.qCom.toVariant(),
             QString::number(p.vUnCom, 'f', 6),
             dinheiro(p.vProd),
             dinheiro(p.vFrete),
             dinheiro(p.vSeg),
             dinheiro(p.vOutro),
             dinheiro(p.vDesc),
             cstIcm.left(5),
             CSOSNIcmsToStr(icms.CSOSN).left(5),
             dinheiro(icms.vBC),
             dinheiro(icms.pICMS),
             dinheiro(icms.vICMS),
             dinheiro(icms.vBCST),
             dinheiro(icms.pICMSST),
             dinheiro(icms.vICMSST),
             temIpi ? pcnConversaoNFe::CSTIPIToStr(ipi.CST).left(3) : QString(),
             dinheiro(ipi.vBC),
             dinheiro(ipi.pIPI),
             dinheiro(ipi.vIPI),
             CSTPISToStr(det.Imposto.PIS.CST).left(3),
             dinheiro(det.Imposto.PIS.vBC),
             dinheiro(det.Imposto.PIS.pPIS),
             dinheiro(det.Imposto.PIS.vPIS),
             CSTCOFINSToStr(det.Imposto.COFINS.CST).left(3),
             dinheiro(det.Imposto.COFINS.vBC),
             dinheiro(det.Imposto.COFINS.pCOFINS),
             dinheiro(det.Imposto.COFINS.vCOFINS),
             cfop,
             dados.idUsuario});
    }
    // Handed back for the result's Registro, which reaches m_ultimo once the transaction is
    // confirmed.
    registro = compra;
    return true;
}
