/*
 * Turns authorised NF-e XML files into NFE_MASTER and NFE_DETALHE rows, registering missing
 * customers and products on the way. Processar checks each name and hands the path to
 * ImportarArquivo, which has LerAutorizada load and verify the document before a transaction is
 * opened. The parsed note stays in the shared engine, so ImportarArquivo reads it from there until
 * the next load clears it. Inside the transaction ClienteDaNota and ProdutoDoItem answer the codes
 * the header and items refer to. Refusals travel as exceptions derived from EFiscException, which
 * Processar collects as text.
 */
#include "backoffice/nfe/ImportacaoXMLNFe.h"

#include "backoffice/nfe/TextoNFe.h"
#include "backoffice/produtos/CadastroProduto.h"
#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/DMEstoque.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "fiscal/engine/FiscDFeUtil.h"
#include "fiscal/engine/pcnConversao.h"
#include "fiscal/nfe/engine/FiscNFe.h"
#include "fiscal/nfe/model/FiscNFeClasses.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <algorithm>

namespace {

using uTextoNFe::texto;
using uTextoNFe::u;

// Raised for refusals found here. It must stay derived from EFiscException, because that is the
// type Processar catches to turn a refusal into an error line and go on with the next file.
class EImportacaoXML : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

// Drops everything but digits, so "12.345-6" gives "123456". CNPJ comparisons go through it, since
// the company's column may hold separators where the XML has none. LerAutorizada also compares its
// result with the input to prove that a key is all digits.
QString digitos(const QString& t)
{
    QString r;
    for (const QChar c : t)
        if (c.isDigit()) r += c;
    return r;
}

// The column's text cut to its size.
QVariant corte(const QString& t, int tamanho)
{
    return t.left(tamanho);
}

// Rounds to two decimals before binding. Quantities, rates and unit prices are bound without it
// because they may carry more decimals than a money total.
QVariant dinheiro(Currency v)
{
    return v.roundTo(2).toVariant();
}

} // namespace

TImportacaoXMLNFe::TImportacaoXMLNFe(TDados& dados, TDMEstoque& estoque)
    : m_dados(dados), m_estoque(estoque), m_motor(MotorDeLeitura())
{
}

// Defined here, where TFiscNFe is a complete type; the header only forward declares it, and the
// unique_ptr member could not be destroyed from there.
TImportacaoXMLNFe::~TImportacaoXMLNFe() = default;

// Answers bare names rather than paths, the form Processar expects and ConferirNomeDeArquivo
// accepts. A folder without matches gives an empty list.
QStringList TImportacaoXMLNFe::ArquivosDaPasta(const QString& pasta)
{
    QStringList r;
    const QFileInfoList arquivos = QDir(pasta).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& f : arquivos)
        if (f.fileName().endsWith(QLatin1String("xml"), Qt::CaseInsensitive)) r << f.fileName();
    return r;
}

// Strips any separators first, so formatted input is accepted as well: 11222333000181 becomes
// 11.222.333/0001-81. The empty result for any other length is what sends ClienteDaNota to its
// search by name.
QString TImportacaoXMLNFe::FormatarDocumento(const QString& numero)
{
    const QString d = digitos(numero);
    if (d.size() == 11)
        return d.mid(0, 3) + QLatin1Char('.') + d.mid(3, 3) + QLatin1Char('.') + d.mid(6, 3) + QLatin1Char('-') +
               d.mid(9, 2);
    if (d.size() == 14)
        return d.mid(0, 2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('.') + d.mid(5, 3) + QLatin1Char('/') +
               d.mid(8, 4) + QLatin1Char('-') + d.mid(12, 2);
    return {};
}

// The two tables are matched by position, so they must keep the same length and order; a letter
// added to one needs its partner in the other. "José Conceição" becomes "JOSE CONCEIÇAO". An
// accented letter outside the table, such as "Ñ", keeps its accent. Changing the result would stop
// later imports from matching customers and products registered with the earlier text.
QString TImportacaoXMLNFe::Normalizar(const QString& t)
{
    static const QString de = u("àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ");
    static const QString para = u("AAEOUAOAEIOUÇUAAEOUAOAEIOUÇU");
    QString r = t.toUpper();
    for (QChar& ch : r) {
        const int i = de.indexOf(ch);
        if (i >= 0) ch = para.at(i);
    }
    return r;
}

std::unique_ptr<TFiscNFe> TImportacaoXMLNFe::MotorDeLeitura()
{
    auto motor = std::make_unique<TFiscNFe>();
    TConfiguracoesNFe& c = motor->Configuracoes();
    // LerAutorizada verifies signatures through this engine's SSL object, so a library is chosen
    // even though nothing is signed or sent.
    c.Geral().SetSSLLib(libOpenSSL);
    c.Geral().SetModeloDF(TpcnModeloDF::moNFe);
    c.Arquivos().SetSalvar(false);
    return motor;
}

// Both kinds of slash are refused on every platform. QDir::filePath returns an absolute name
// unchanged, ignoring the folder, and ".." would lead to its parent, so the name has to be checked
// before the path is built.
void TImportacaoXMLNFe::ConferirNomeDeArquivo(const QString& nome)
{
    if (nome.isEmpty() || nome.contains(QLatin1Char('/')) || nome.contains(QLatin1Char('\\')) ||
        nome == QLatin1String("..") || nome == QLatin1String("."))
        throw EImportacaoXML(u("nome de arquivo inválido"));
}

QStringList TImportacaoXMLNFe::Processar(const QString& pasta, const QStringList& nomes,
                                         const std::function<void(int)>& aoProcessar)
{
    QStringList erros;
    for (int i = 0; i < nomes.size(); ++i) {
        // Called before the name is checked, so the caller is told of refused files too. The index
        // is the position in nomes, not a count of imported files.
        if (aoProcessar) aoProcessar(i);
        const QString& nome = nomes.at(i);
        try {
            ConferirNomeDeArquivo(nome);
            // The result is not used: a file skipped for its model leaves no error line, and
            // neither does an imported one. Each call commits or drops its own transaction, so
            // files imported earlier stay when a later one fails.
            ImportarArquivo(QDir(pasta).filePath(nome));
        } catch (const EFiscException& e) {
            // Exceptions outside the EFiscException family are not caught here; they leave the
            // loop, and the remaining names are not processed.
            erros << nome + QLatin1Char('|') + e.Message();
            TLog::Aviso(uTextoNFe::kModulo, QStringLiteral("importacao xml recusada"), nome + QLatin1Char('|') + e.Message());
        }
    }
    return erros;
}

// The checks run from cheap to costly: document count, model, key, the caller's own test, protocol
// and finally the signature. On success the note remains loaded in motor for the caller to read.
// The key is written before the later checks, so it means something only when the answer is true.
bool TImportacaoXMLNFe::LerAutorizada(TFiscNFe& motor, const QString& caminho, int modelo,
                                      const std::function<void(const TNFe&)>& conferir, QString& chave)
{
    TNotasFiscais& notas = motor.NotasFiscais();
    // The engine is reused from file to file. Without this the previous note would still be in the
    // list and the count below would be wrong.
    notas.Clear();
    // The engine's entry: size cap, encoding, no DOCTYPE, no entities, no network.
    (void)notas.LoadFromFile(caminho);
    if (notas.Count() != 1) throw EImportacaoXML(u("o arquivo deve conter um único documento fiscal."));
    NotaFiscal& nota = notas[0];
    const TNFe& n = nota.NFe();
    if (n.Ide.modelo != modelo) return false;

    // The Id attribute is "NFe" followed by the 44 digits, so the first three characters are
    // skipped.
    chave = n.infNFe.ID.mid(3, 44);
    if (chave.size() != 44 || digitos(chave) != chave)
        throw EImportacaoXML(u("chave de acesso inválida: ") + n.infNFe.ID.left(60));
    // A refusal by the caller leaves as an exception from inside this call, before the protocol
    // and signature are looked at.
    if (conferir) conferir(n);
    const QString cnpjEmitente = digitos(n.Emit.CNPJCPF);
    const TProcNFe& p = n.procNFe;
    // The protocol must name this same key; an authorisation copied from another note fails here
    // even with an accepted cStat.
    if ((p.cStat != 100 && p.cStat != 150) || p.chNFe.trimmed() != chave || p.nProt.trimmed().isEmpty())
        throw EImportacaoXML(u("documento sem protocolo de autorização da própria chave (cStat 100 ou 150)."));
    // The signature covers the content of infNFe, so the NFe element is cut out of the XML as it
    // was read rather than generated again from the parsed fields, where a changed byte would
    // break the digest.
    QString erro;
    const QString documento =
        FiscDFeUtil::ObterDFeXML(nota.XMLOriginal(), QStringLiteral("NFe"), motor.GetNameSpaceURI());
    TDadosCertificado signatario;
    if (documento.isEmpty() || !motor.SSL().VerificarAssinatura(documento, erro, QStringLiteral("infNFe"), {}, {}, {},
                                                                 {}, &signatario))
        throw EImportacaoXML(u("assinatura do documento inválida: ") + (erro.isEmpty() ? u("sem assinatura") : erro));
    const QString cnpjCertificado = digitos(signatario.CNPJ());
    // The first eight digits identify the company and the rest the establishment, so a head office
    // certificate may sign for a branch: 11222333000181 and 11222333000262 agree on 11222333.
    if (!cnpjCertificado.isEmpty() && cnpjCertificado.left(8) != cnpjEmitente.left(8))
        throw EImportacaoXML(u("documento assinado por certificado de outro CNPJ (%1).").arg(cnpjCertificado));
    return true;
}

bool TImportacaoXMLNFe::ImportarArquivo(const QString& caminho)
{
    const QString cnpjEmpresa = digitos(m_dados.Empresa(QStringLiteral("CNPJ")).toString());
    QString chave;
    const bool doModelo = LerAutorizada(*m_motor, caminho, 55, [&](const TNFe& n) {
        const QString cnpjEmitente = digitos(n.Emit.CNPJCPF);
        // An empty company CNPJ refuses the file, otherwise a note with an empty issuer number
        // would compare equal. All 14 digits must agree here, so a note of another branch is
        // refused although its signature could pass the root comparison.
        if (cnpjEmpresa.isEmpty() || cnpjEmitente != cnpjEmpresa)
            throw EImportacaoXML(u("NF-e emitida por outro CNPJ (%1): só se importam as NF-e da própria empresa.")
                                     .arg(cnpjEmitente));
    }, chave);
    if (!doModelo) return false;
    NotaFiscal& nota = m_motor->NotasFiscais()[0];
    const TNFe& n = nota.NFe();
    const TProcNFe& p = n.procNFe;

    // --- One transaction for the file.
    const int empresa = m_dados.idEmpresa;
    // Opened before the customer is looked up, because ClienteDaNota and ProdutoDoItem may insert
    // rows that have to disappear with the note if a later step raises.
    TransacaoDados t(m_dados.Conexao());
    const int idCliente = ClienteDaNota(m_dados, n);

    const TICMSTot& tot = n.Total.ICMSTot;
    // Takes the first time available: the one in the exit date, then the separate exit hour, then
    // the time of issue.
    const QTime hora = n.Ide.dSaiEnt.isValid()   ? n.Ide.dSaiEnt.time()
                       : n.Ide.hSaiEnt.isValid() ? n.Ide.hSaiEnt.time()
                                                 : n.Ide.dEmi.time();
    int codigo = m_dados.Valor(QStringLiteral("SELECT FIRST 1 CODIGO FROM NFE_MASTER WHERE CHAVE = ? ORDER BY CODIGO"),
                               {chave})
                     .toInt();
    const bool novo = codigo <= 0;
    if (novo) codigo = ChaveNova(m_dados, QStringLiteral("NFE_MASTER"));
    // The order must follow colunas exactly, as values are bound by position. CODIGO stays last in
    // both: the INSERT takes it as a plain column, while the UPDATE binds it to its WHERE.
    const QVariantList valores = {n.Ide.nNF,
                                  QString::number(n.Ide.serie),
                                  QStringLiteral("55"),
                                  n.Ide.dEmi.date(),
                                  n.Ide.dEmi.date(),
                                  n.Ide.dEmi.time(),
                                  hora,
                                  chave,
                                  p.nProt.trimmed(),
                                  dinheiro(tot.vProd),
                                  dinheiro(tot.vDesc),
                                  dinheiro(tot.vFrete),
                                  dinheiro(tot.vSeg),
                                  dinheiro(tot.vOutro),
                                  dinheiro(tot.vNF),
                                  dinheiro(tot.vBC),
                                  dinheiro(tot.vICMS),
                                  dinheiro(tot.vPIS),
                                  dinheiro(tot.vCOFINS),
                                  nota.XMLOriginal(),
                                  QStringLiteral("2"),
                                  empresa,
                                  1,
                                  1,
                                  1,
                                  empresa,
                                  idCliente,
                                  QStringLiteral("N"),
                                  codigo};
    static const QString colunas = QStringLiteral(
        "NUMERO, SERIE, MODELO, DATA_EMISSAO, DATA_SAIDA, HORA_EMISSAO, HORA_SAIDA, CHAVE, PROTOCOLO, SUBTOTAL, "
        "DESCONTO, FRETE, SEGURO, OUTROS, TOTAL, BASEICMS, TOTALICMS, TOTALICMSPIS, TOTALICMSCOFINS, XML, SITUACAO, "
        "FKEMPRESA, FK_CAIXA, FK_USUARIO, FK_VENDEDOR, ID_EMITENTE, ID_CLIENTE, FLAG, CODIGO");
    if (novo) {
        m_dados.Executa(QStringLiteral("INSERT INTO NFE_MASTER (") + colunas + QStringLiteral(") VALUES (") +
                            QStringList(valores.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                            QStringLiteral(")"),
                        valores);
    } else {
        QStringList sets;
        const QStringList nomes = colunas.split(QStringLiteral(", "));
        // Stops before the last name, CODIGO, which is the key of the WHERE and not a column to
        // set.
        for (int i = 0; i < nomes.size() - 1; ++i) sets << nomes.at(i) + QStringLiteral(" = ?");
        m_dados.Executa(
            QStringLiteral("UPDATE NFE_MASTER SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE CODIGO = ?"),
            valores);
    }
    // Clears the items of an earlier import so that they are not doubled; for a new header it
    // finds nothing to delete.
    m_dados.Executa(QStringLiteral("DELETE FROM NFE_DETALHE WHERE FKNFE = ?"), {codigo});

    using namespace pcnConversao;
    for (int i = 0; i < n.Det.Count(); ++i) {
        const TDetCollectionItem& det = n.Det[i];
        const TProd& pr = det.Prod;
        const TImposto& im = det.Imposto;
        // Runs item by item, so a product registered for one item can be found by a later item
        // with the same description and barcode.
        const int idProduto = ProdutoDoItem(m_dados, m_estoque, det.Prod);
        const QString cst = CSTICMSToStr(im.ICMS.CST);
        const QString csosn = CSOSNIcmsToStr(im.ICMS.CSOSN);
        // Bound by position to the column list of the INSERT below; a new column needs its value
        // at the same place in both. ITEM is numbered from 1 in document order. CST joins the
        // origin digit and the code, 0 and "60" giving "060", and stays empty when the item has no
        // CST, as with one that carries a CSOSN.
        const QVariantList item = {ChaveNova(m_dados, QStringLiteral("NFE_DETALHE")),
                                   codigo,
                                   idProduto,
                                   i + 1,
                                   corte(pr.xProd.trimmed(), 100),
                                   corte(pr.NCM, 10),
                                   corte(pr.CFOP, 4),
                                   corte(pr.uCom.trimmed(), 3),
                                   pr.qCom.toVariant(),
                                   Currency::fromDouble(pr.vUnCom).toVariant(),
                                   dinheiro(pr.vProd),
                                   corte(pr.cEAN.trimmed(), 14),
                                   dinheiro(pr.vDesc),
                                   dinheiro(pr.vFrete),
                                   dinheiro(pr.vSeg),
                                   dinheiro(pr.vOutro),
                                   QStringLiteral("S"),
                                   QStringLiteral("N"),
                                   cst.isEmpty() ? QString() : OrigToStr(im.ICMS.orig) + cst,
                                   csosn,
                                   dinheiro(im.ICMS.vBC),
                                   im.ICMS.pICMS.toVariant(),
                                   dinheiro(im.ICMS.vICMS),
                                   CSTPISToStr(im.PIS.CST),
                                   dinheiro(im.PIS.vBC),
                                   im.PIS.pPIS.toVariant(),
                                   dinheiro(im.PIS.vPIS),
                                   CSTCOFINSToStr(im.COFINS.CST),
                                   dinheiro(im.COFINS.vBC),
                                   im.COFINS.pCOFINS.toVariant(),
                                   dinheiro(im.COFINS.vCOFINS)};
        m_dados.Executa(
            QStringLiteral("INSERT INTO NFE_DETALHE (CODIGO, FKNFE, ID_PRODUTO, ITEM, DESCRICAO, NCM, CFOP, UNIDADE, "
                           "QTD, PRECO, TOTAL, COD_BARRA, DESCONTO, FRETE, SEGURO, DESPESAS, BLOQUEADO, GERA_ES, CST, "
                           "CSOSN, BASE_ICMS, ALIQ_ICMS, VALOR_ICMS, CST_PIS, BASE_PIS_ICMS, ALIQ_PIS_ICMS, "
                           "VALOR_PIS_ICMS, CST_COFINS, BASE_COFINS_ICMS, ALIQ_COFINS_ICMS, VALOR_COFINS_ICMS) "
                           "VALUES (") +
                QStringList(item.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QStringLiteral(")"),
            item);
    }
    t.Confirma();
    // Set only after the commit, so a skipped or failed file leaves the code of the last note that
    // was imported.
    m_ultimaNota = codigo;
    TLog::Info(uTextoNFe::kModulo, QStringLiteral("xml importado"), chave);
    return true;
}

int TImportacaoXMLNFe::ClienteDaNota(TDados& dados, const TNFe& n)
{
    const TDest& d = n.Dest;
    // Each file's recipient starts from its own number: a foreign one has none.
    const QString numero = digitos(d.CNPJCPF);
    // The search and the INSERT both use this formatted text, so a customer created here is found
    // by the next note to the same number.
    const QString formatado = FormatarDocumento(numero);
    // The search by name cuts this to 100 characters, the same length stored in RAZAO, so a long
    // name still matches its own row later.
    const QString nome = Normalizar(d.xNome.trimmed());
    QVariant achado;
    if (!formatado.isEmpty())
        achado = dados.Valor(QStringLiteral("SELECT FIRST 1 CODIGO FROM PESSOA WHERE CNPJ = ? ORDER BY CODIGO"),
                               {formatado});
    else
        achado = dados.Valor(QStringLiteral("SELECT FIRST 1 CODIGO FROM PESSOA WHERE UPPER(RAZAO) = ? AND "
                                              "COALESCE(TRIM(CNPJ), '') = '' ORDER BY CODIGO"),
                               {nome.left(100)});
    if (achado.isValid() && achado.toInt() > 0) return achado.toInt();

    // Only an 11-digit number makes a natural person; a recipient without a number is registered
    // as "JURÍDICA".
    const bool fisica = numero.size() == 11;
    const TEnderDest& e = d.EnderDest;
    const int codigo = ChaveNova(dados, QStringLiteral("PESSOA"));
    // Fills the question marks in order; the columns from ATIVO on take the literals in the
    // statement. The CEP is numeric in the note and loses its leading zeros, so it is padded back
    // to eight digits: 1310100 becomes "01310100".
    const QVariantList v = {codigo,
                            dados.idEmpresa,
                            corte(nome, 100),
                            corte(nome, 50),
                            corte(Normalizar(e.xLgr.trimmed()), 50),
                            corte(Normalizar(e.xBairro.trimmed()), 35),
                            corte(e.nro.trimmed(), 10),
                            corte(e.xMun.trimmed().toUpper(), 35),
                            e.cMun,
                            corte(e.UF.trimmed().toUpper(), 2),
                            e.CEP > 0 ? QString::number(e.CEP).rightJustified(8, QLatin1Char('0')) : QString(),
                            corte(e.fone.trimmed(), 14),
                            formatado,
                            fisica ? u("FÍSICA") : u("JURÍDICA"),
                            corte(d.IE.trimmed(), 20),
                            fisica ? QStringLiteral("2") : QStringLiteral("0"),
                            TAmbiente::Atual().Agora().date()};
    dados.Executa(QStringLiteral("INSERT INTO PESSOA (CODIGO, EMPRESA, RAZAO, FANTASIA, ENDERECO, BAIRRO, NUMERO, "
                                   "MUNICIPIO, CODMUN, UF, CEP, FONE1, CNPJ, TIPO, IE, ISENTO, DT_CADASTRO, ATIVO, "
                                   "LIMITE, FATURA, CHEQUE, CCF, SPC, REGIME_TRIBUTARIO, ADM, TRAN, FORN, FAB, FUN, CLI) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'S', 0, 'N', 'N', 'N', "
                                   "'N', 'SIMPLES', 'N', 'N', 'N', 'N', 'N', 'S')"),
                    v);
    return codigo;
}

int TImportacaoXMLNFe::ProdutoDoItem(TDados& dados, TDMEstoque& estoque, const TProd& pr)
{
    // The same text looks the product up and creates it, so a second import finds it.
    const QString descricao = Normalizar(pr.xProd.left(100).trimmed());
    const QString barra = pr.cEAN.trimmed();
    const bool comBarra = !barra.isEmpty() && barra.toUpper() != QLatin1String("SEM GTIN");
    const QVariant achado =
        comBarra ? dados.Valor(QStringLiteral("SELECT FIRST 1 CODIGO FROM PRODUTO WHERE DESCRICAO = ? AND "
                                                "CODBARRA = ? ORDER BY CODIGO"),
                                 {descricao, barra})
                 : dados.Valor(
                       QStringLiteral("SELECT FIRST 1 CODIGO FROM PRODUTO WHERE DESCRICAO = ? ORDER BY CODIGO"),
                       {descricao});
    if (achado.isValid() && achado.toInt() > 0) return achado.toInt();

    TCadastroProduto cad(dados, estoque);
    cad.Novo();
    TEditorRegistro& r = cad.Linha();
    // The item's unit price becomes both the sale price and the cost of the new product, as the
    // note offers no other figure.
    const Currency preco = Currency::fromDouble(pr.vUnCom);
    r.Define(QStringLiteral("DESCRICAO"), descricao);
    r.Define(QStringLiteral("CODBARRA"), comBarra ? barra : QStringLiteral("SEM GTIN"));
    r.Define(QStringLiteral("UNIDADE"), pr.uCom.trimmed().left(3));
    r.Define(QStringLiteral("NCM"), pr.NCM.trimmed());
    r.Define(QStringLiteral("CEST"), pr.CEST.trimmed());
    r.Define(QStringLiteral("PR_VENDA"), preco.toVariant());
    r.Define(QStringLiteral("PR_CUSTO"), preco.toVariant());
    r.Define(QStringLiteral("TIPO"), QStringLiteral("00-MERCADORIA PARA REVENDA"));
    r.Define(QStringLiteral("GRUPO"), 1);
    r.Define(QStringLiteral("EMPRESA"), dados.idEmpresa);
    for (const char* c : {"ATIVO", "EFISCAL"}) r.Define(QLatin1String(c), QStringLiteral("S"));
    // ColunaDaTabela guards these optional columns, so that a table without one of them does not
    // stop the registration. The same test protects the zeros and empty texts below.
    for (const char* c : {"REMEDIO", "GRADE", "COMBUSTIVEL", "IMPRIME_TICKET", "PRECO_VARIAVEL", "PAGA_COMISSAO",
                          "SERVICO", "COMPOSICAO", "RESTAUTANTE", "CONTROLA_LOTE"})
        if (r.ColunaDaTabela(QLatin1String(c))) r.Define(QLatin1String(c), QStringLiteral("N"));
    r.Define(QStringLiteral("QTD_MIN"), 1);
    for (const char* c : {"PR_CUSTO2", "PERC_CUSTO", "ESTOQUE_INICIAL", "E_MEDIO", "MARGEM", "QTD_ATUAL", "QTD_FISCAL",
                          "PR_CUSTO_ANTERIOR", "PR_VENDA_ANTERIOR", "ULT_COMPRA", "ULT_COMPRA_ANTERIOR", "ORIGEM",
                          "MVA_NORMAL", "ICMS_DIFERIDO", "QTD_ATACADO", "PRECO_ATACADO", "COMISSAO", "DESCONTO", "MVA",
                          "REDUCAO_BASE", "FCP"})
        if (r.ColunaDaTabela(QLatin1String(c))) r.Define(QLatin1String(c), 0);
    for (const char* c : {"APLICACAO", "LOCALIZACAO"})
        if (r.ColunaDaTabela(QLatin1String(c))) r.Define(QLatin1String(c), QString());
    cad.Postar();
    // Read from the posted row, so the item being imported can refer to the new product at once.
    return r.Inteiro(QStringLiteral("CODIGO"));
}
