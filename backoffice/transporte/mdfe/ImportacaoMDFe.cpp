/*
 * Adds one CT-e or NF-e to the manifest held by TEdicaoMDFe, taking it either from the stored rows
 * or from an XML file. Both entry points first load and check the document, so a refusal shows a
 * message and returns false before a header field changes. They then resolve the recipient, fill
 * the header through Definir and hand over to concluir. That last step posts the manifest, writes
 * the document row, recomputes the totals from the rows and posts again. The edited manifest is
 * the shared state: its code, company and already chosen contractor steer the import.
 */
#include "backoffice/transporte/mdfe/ImportacaoMDFe.h"

#include "backoffice/transporte/mdfe/EdicaoMDFe.h"
#include "common/base/Currency.h"
#include "common/base/FiscTexto.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "common/xml/FiscXmlEntrada.h"
#include "fiscal/cte/reader/CTeXmlReader.h"
#include "fiscal/nfe/reader/FiscNFeXmlReader.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace transporte {

namespace {

// A null column and a blank one both come back as empty text, so callers can test either with
// isEmpty.
QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

void aviso(const QString& msg)
{
    TDialogo::Mensagem(msg);
}

} // namespace

// Only a reference is kept, so the edited manifest must outlive this object.
TImportacaoMDFe::TImportacaoMDFe(TEdicaoMDFe& edicao) : m_edicao(edicao) {}

// The length is judged on the digits alone, so input that already has punctuation gives the same
// result: 12345678901 becomes 123.456.789-01, and 12345678000195 becomes 12.345.678/0001-95. With
// any other digit count the text is only trimmed and keeps its own punctuation.
QString TImportacaoMDFe::DocumentoFormatado(const QString& documento)
{
    const QString d = FiscTexto::SomenteDigitos(documento);
    if (d.size() == 11)
        return d.left(3) + QLatin1Char('.') + d.mid(3, 3) + QLatin1Char('.') + d.mid(6, 3) + QLatin1Char('-') +
               d.mid(9);
    if (d.size() == 14)
        return d.left(2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('.') + d.mid(5, 3) + QLatin1Char('/') +
               d.mid(8, 4) + QLatin1Char('-') + d.mid(12);
    return documento.trimmed();
}

int TImportacaoMDFe::Destinatario(const TDestinatario& d, int empresa)
{
    TDados& dados = m_edicao.Dados();
    // The same recipient whether its document was stored with or without punctuation.
    const QString digitos = FiscTexto::SomenteDigitos(d.documento);
    // With no digits at all, the trimmed text takes the place of the digits in the search below,
    // and the formatted value is that same trimmed text.
    const QString formatado = DocumentoFormatado(d.documento);
    // Three spellings are tried: as received, digits only, and punctuated. Thus 12345678000195
    // finds a row stored as 12.345.678/0001-95. When several rows match, the lowest CODIGO wins.
    QSqlQuery q = dados.Executa(
        QStringLiteral(
            "SELECT FIRST 1 CODIGO FROM CTE_DESTINATARIO WHERE CNPJ = ? OR CNPJ = ? OR CNPJ = ? ORDER BY CODIGO"),
        {d.documento.trimmed(), digitos.isEmpty() ? d.documento.trimmed() : digitos, formatado});
    // A recipient already registered is used as it stands; its name and address are not updated
    // from the document.
    if (q.next()) return q.value(0).toInt();
    // The new code is drawn and its row inserted under one transaction, confirmed before the code
    // is returned for use in a document row.
    TransacaoDados t(dados.Conexao());
    const int codigo =
        dados.Numerador(QStringLiteral("CTE_DESTINATARIO"), QStringLiteral("CODIGO"), QStringLiteral("N"), {}, {});
    // Texts are cut to fixed lengths, so a name of 60 characters keeps its first 50, while a
    // punctuated CNPJ of 18 fits whole in 20. A city code of 0 is stored as null, and the CEP
    // keeps digits only: 01310-100 becomes 01310100.
    dados.Executa(
        QStringLiteral("INSERT INTO CTE_DESTINATARIO (CODIGO, NOME, CNPJ, IE, ENDERECO, NUMERO, BAIRRO, ID_CIDADE, "
                       "CIDADE, CEP, UF, FK_USUARIO, FK_EMPRESA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {codigo, d.nome.left(50), formatado.left(20), d.ie.left(20), d.endereco.left(50), d.numero.left(10),
         d.bairro.left(35), d.codCidade ? QVariant(d.codCidade) : QVariant(), d.cidade.left(35),
         FiscTexto::SomenteDigitos(d.cep).left(8), d.uf.left(2), dados.idUsuario, empresa});
    t.Confirma();
    return codigo;
}

bool TImportacaoMDFe::jaIncluido(const QString& chave)
{
    // A manifest that has no code yet cannot own document rows, so there is nothing to look up.
    if (m_edicao.Codigo() <= 0) return false;
    return m_edicao.Dados()
               .Valor(QStringLiteral("SELECT COUNT(*) FROM MDFE_DETALHE WHERE FK_MDFE_MASTER = ? AND CHAVE = ?"),
                      {m_edicao.Codigo(), chave})
               .toInt() > 0;
}

// Expects the caller to have filled the header and checked for duplicates already. The order
// matters: the first post must succeed before the document row is written, because that row and
// the totals query depend on the manifest's code.
bool TImportacaoMDFe::concluir(const TDocumento& d)
{
    m_edicao.Definir(QStringLiteral("UNIDADE_CARGA"), QString());
    if (!m_edicao.Postar()) return false;
    TDocumentoMDFe doc;
    doc.chave = d.chave;
    doc.numero = d.numero;
    doc.destinatario = d.destinatario;
    doc.valor = Currency::fromVariant(d.valor);
    doc.peso = Currency::fromVariant(d.peso);
    m_edicao.GravarDocumento(doc);
    // Totals are taken from all rows of the manifest instead of being added up in memory, so
    // earlier documents count too. Rows of 1000.00 and 250.50 give a count of 2 and a value of
    // 1250.50. These results replace the provisional figures the importers put in the header.
    QSqlQuery q = m_edicao.Dados().Executa(
        QStringLiteral("SELECT COUNT(*), SUM(VALOR), SUM(PESO) FROM MDFE_DETALHE WHERE FK_MDFE_MASTER = ?"),
        {m_edicao.Codigo()});
    // An aggregate without GROUP BY yields one row even when nothing matches, so the result of
    // next is not tested.
    q.next();
    m_edicao.Definir(QStringLiteral("QTD_CTE"), q.value(0).toInt());
    m_edicao.Definir(QStringLiteral("VALOR_CARGA"), Currency::fromVariant(q.value(1)).toVariant());
    m_edicao.Definir(QStringLiteral("QTD_CARGA"), Currency::fromVariant(q.value(2)).toVariant());
    // "1" is the stored form of "01 KG" in the unit list, so the summed weight is declared in
    // kilograms.
    m_edicao.Definir(QStringLiteral("UNIDADE_CARGA"), QStringLiteral("1"));
    return m_edicao.Postar();
}

// A type other than "CTE" takes the NF-e path below.
bool TImportacaoMDFe::ImportarLinha(const QString& tipo, int numero, int empresa)
{
    TDados& dados = m_edicao.Dados();
    if (tipo == QLatin1String("CTE")) {
        // The newest matching row is used, and the status is part of the filter, which is why one
        // message covers both a missing and an untransmitted CT-e. The left joins keep a CT-e that
        // has no taker or remitter. Two columns are called CNPJ, so values are read by position:
        // 10 is the taker's, 11 the remitter's.
        QSqlQuery q = dados.Executa(
            QStringLiteral(
                "SELECT FIRST 1 C.CHAVE, C.NUMERO, C.FK_DESTINATARIO, C.VALOR_CARGA, C.QTD, C.FKTRANSPORTADOR, "
                "C.UFINI, C.CODMUNINI, C.UFFIM, C.CODMUNFIM, T.CNPJ, R.CNPJ FROM CTE_MASTER C "
                "LEFT JOIN TOMADOR T ON T.CODIGO = C.FKTOMADOR "
                "LEFT JOIN CTE_REMETENTE R ON R.CODIGO = C.FK_REMETENTE "
                "WHERE C.NUMERO = ? AND C.FKEMPRESA = ? AND C.SITUACAO = 'T' ORDER BY C.CODIGO DESC"),
            {numero, empresa});
        if (!q.next()) {
            aviso(QString::fromUtf8("CTe não foi encontrada ou não foi transmitido!"));
            return false;
        }
        const QString chave = texto(q.value(0));
        if (jaIncluido(chave)) {
            aviso(QString::fromUtf8("Este documento já está no MDFe."));
            return false;
        }
        m_edicao.Definir(QStringLiteral("FK_TRANSPORTADOR"), q.value(5));
        m_edicao.Definir(QStringLiteral("UF_INICIO"), texto(q.value(6)));
        m_edicao.Definir(QStringLiteral("ID_ORIGEM"), q.value(7));
        m_edicao.Definir(QStringLiteral("UF_FIM"), texto(q.value(8)));
        m_edicao.Definir(QStringLiteral("ID_DESTINO"), q.value(9));
        m_edicao.Definir(QStringLiteral("TIPO_MDFE"), QStringLiteral("CTE"));
        m_edicao.Definir(QStringLiteral("QTD_CTE"), 1);
        m_edicao.Definir(QStringLiteral("QTD_CARGA"), Currency().toVariant());
        m_edicao.Definir(QStringLiteral("VALOR_CARGA"), Currency().toVariant());
        m_edicao.Definir(QStringLiteral("CARGA_PROPRIA"), QStringLiteral("S"));
        // The contractor of a CT-e manifest: the taker of the first document, else its remitter.
        if (texto(m_edicao.Campo(QStringLiteral("CNPJ_RESPONSAVEL"))).isEmpty()) {
            const QString contratante = texto(q.value(10)).isEmpty() ? texto(q.value(11)) : texto(q.value(10));
            if (!contratante.isEmpty()) m_edicao.Definir(QStringLiteral("CNPJ_RESPONSAVEL"), contratante.left(18));
        }
        // The recipient code comes straight from the CT-e row, so Destinatario is not called on
        // this path.
        return concluir({chave, q.value(1).toInt(), q.value(2).toInt(), texto(q.value(3)), texto(q.value(4))});
    }

    QSqlQuery q = dados.Executa(
        QStringLiteral(
            "SELECT FIRST 1 N.CHAVE, N.NUMERO, N.TOTAL, N.PESOL, N.ID_TRANSPORTADOR, N.SITUACAO, P.CNPJ, P.RAZAO, "
            "P.IE, P.ENDERECO, P.NUMERO, P.BAIRRO, P.MUNICIPIO, P.CEP, P.UF, P.CODMUN FROM NFE_MASTER N "
            "LEFT JOIN PESSOA P ON P.CODIGO = N.ID_CLIENTE WHERE N.NUMERO = ? AND N.FKEMPRESA = ? "
            "ORDER BY N.CODIGO DESC"),
        {numero, empresa});
    if (!q.next()) {
        aviso(QString::fromUtf8("Nota não foi encontrada!"));
        return false;
    }
    // The status is tested after the fetch, so a missing note and an unauthorised one get
    // different messages. Only "2" and "7" pass.
    const QString situacao = texto(q.value(5));
    if (situacao != QLatin1String("2") && situacao != QLatin1String("7")) {
        aviso(QString::fromUtf8("Nota não está autorizada: só NF-e transmitida pode entrar no MDFe."));
        return false;
    }
    const QString chave = texto(q.value(0));
    if (jaIncluido(chave)) {
        aviso(QString::fromUtf8("Este documento já está no MDFe."));
        return false;
    }
    // Filled by position: the order of the selected customer columns must follow the order of the
    // fields in TDestinatario.
    TDestinatario d{texto(q.value(6)),  texto(q.value(7)),  texto(q.value(8)),  texto(q.value(9)),
                    texto(q.value(10)), texto(q.value(11)), texto(q.value(12)), texto(q.value(13)),
                    texto(q.value(14)), q.value(15).toInt()};
    // The customer's document as stored.
    const int dest = Destinatario(d, empresa);
    m_edicao.Definir(QStringLiteral("FK_TRANSPORTADOR"), q.value(4));
    m_edicao.Definir(QStringLiteral("UF_INICIO"), texto(dados.Empresa(QStringLiteral("UF"))));
    m_edicao.Definir(QStringLiteral("ID_ORIGEM"), dados.Empresa(QStringLiteral("ID_CIDADE")));
    // The destination is read from the registered recipient, not from the customer row. When
    // Destinatario found an existing entry, its stored state and city apply.
    QSqlQuery qd = dados.Executa(QStringLiteral("SELECT UF, ID_CIDADE FROM CTE_DESTINATARIO WHERE CODIGO = ?"), {dest});
    if (qd.next()) {
        m_edicao.Definir(QStringLiteral("UF_FIM"), texto(qd.value(0)));
        m_edicao.Definir(QStringLiteral("ID_DESTINO"), qd.value(1));
    }
    m_edicao.Definir(QStringLiteral("TIPO_MDFE"), QStringLiteral("NFE"));
    m_edicao.Definir(QStringLiteral("QTD_CTE"), 0);
    return concluir({chave, q.value(1).toInt(), dest, texto(q.value(2)), texto(q.value(3))});
}

bool TImportacaoMDFe::ImportarXml(const QString& tipo, const QString& caminho)
{
    TDados& dados = m_edicao.Dados();
    const bool cte = tipo == QLatin1String("CTE");
    if (caminho.trimmed().isEmpty() || !QFileInfo(caminho).isFile()) {
        aviso(cte ? QString::fromUtf8("Arquivo não encontrado!") : QString::fromUtf8("Arquivo Inválido!"));
        return false;
    }
    TDestinatario d;
    TDocumento doc;
    QString contratante;
    // Nothing has been written while the file is being read, so a reader that throws leaves the
    // manifest as it was.
    try {
        if (cte) {
            QFile f(caminho);
            if (!f.open(QIODevice::ReadOnly)) {
                aviso(QString::fromUtf8("Arquivo não encontrado!"));
                return false;
            }
            const TCTe c = TCTeXmlReader::Ler(FiscXmlEntrada::Decodificar(FiscXmlEntrada::LerLimitado(f)));
            const TParteCTe& p = c.dest;
            d = {p.CNPJCPF,       p.xNome,      p.IE,        p.ender.xLgr, p.ender.nro,
                 p.ender.xBairro, p.ender.xMun, p.ender.CEP, p.ender.UF,   p.ender.cMun};
            // Drops the three-letter prefix of the Id ("CTe" here, "NFe" for a note), leaving the
            // 44-digit key.
            doc.chave = c.Id.mid(3);
            doc.numero = c.ide.nCT;
            // The taker of the service is the manifest's contractor.
            const TParteCTe* const tomadores[] = {&c.rem, &c.exped, &c.receb, &c.dest, &c.toma};
            const TParteCTe* t = c.ide.toma >= 0 && c.ide.toma <= 4 ? tomadores[c.ide.toma] : &c.rem;
            contratante = FiscTexto::SomenteDigitos(t->CNPJCPF).isEmpty() ? c.rem.CNPJCPF : t->CNPJCPF;
            // A CT-e from XML raises the document count but adds nothing to the summed value and
            // weight.
            doc.valor = QStringLiteral("0");
            doc.peso = QStringLiteral("0");
        } else {
            TNFe n;
            TNFeXmlReader leitor(&n);
            leitor.CarregarArquivo(caminho);
            if (!leitor.Arquivo.contains(QLatin1String("infNFe"))) {
                aviso(QString::fromUtf8("Arquivo Inválido!"));
                return false;
            }
            leitor.LerXml();
            const TEnderDest& e = n.Dest.EnderDest;
            // The reader holds the CEP as a number, which loses leading zeros: 1310100 is padded
            // back to 01310100, and 0 means no CEP.
            d = {n.Dest.CNPJCPF, n.Dest.xNome,
                 n.Dest.IE,      e.xLgr,
                 e.nro,          e.xBairro,
                 e.xMun,         e.CEP ? QString::number(e.CEP).rightJustified(8, QLatin1Char('0')) : QString(),
                 e.UF,           e.cMun};
            doc.chave = n.infNFe.ID.mid(3);
            doc.numero = n.Ide.nNF;
            doc.valor = n.Total.ICMSTot.vNF.toString(2);
            // A note without a volume carries no weight.
            doc.peso = n.Transp.Vol.Count() > 0 ? n.Transp.Vol[0].pesoL.toString(3) : QStringLiteral("0");
        }
    } catch (const std::exception& e) {
        TDialogo::Erro(QString::fromUtf8("Arquivo Inválido!"), QString::fromUtf8(e.what()));
        return false;
    }
    // Also catches a file that parsed but carried no Id, since its key is then empty.
    if (FiscTexto::SomenteDigitos(doc.chave).size() != 44) {
        aviso(QString::fromUtf8("Arquivo Inválido!"));
        return false;
    }
    if (jaIncluido(doc.chave)) {
        aviso(QString::fromUtf8("Este documento já está no MDFe."));
        return false;
    }
    const int empresa = m_edicao.Campo(QStringLiteral("FK_EMPRESA")).toInt();
    // Called only after the key and duplicate checks, because it may register a new recipient and
    // that row stays stored.
    doc.destinatario = Destinatario(d, empresa);
    m_edicao.Definir(QStringLiteral("FK_TRANSPORTADOR"), 0);
    m_edicao.Definir(QStringLiteral("UF_INICIO"), texto(dados.Empresa(QStringLiteral("UF"))));
    m_edicao.Definir(QStringLiteral("ID_ORIGEM"), dados.Empresa(QStringLiteral("ID_CIDADE")));
    // Unlike the import from stored rows, the destination comes from the file itself, even when
    // the recipient was already registered with another address.
    m_edicao.Definir(QStringLiteral("UF_FIM"), d.uf);
    m_edicao.Definir(QStringLiteral("ID_DESTINO"), d.codCidade);
    m_edicao.Definir(QStringLiteral("TIPO_MDFE"), cte ? QStringLiteral("CTE") : QStringLiteral("NFE"));
    // A contractor already in the header is kept, so the first CT-e that supplies one decides it.
    // NF-e imports leave the field alone.
    if (cte && texto(m_edicao.Campo(QStringLiteral("CNPJ_RESPONSAVEL"))).isEmpty() &&
        !FiscTexto::SomenteDigitos(contratante).isEmpty())
        m_edicao.Definir(QStringLiteral("CNPJ_RESPONSAVEL"), DocumentoFormatado(contratante).left(18));
    m_edicao.Definir(QStringLiteral("QTD_CTE"), 0);
    m_edicao.Definir(QStringLiteral("QTD_CARGA"), Currency().toVariant());
    m_edicao.Definir(QStringLiteral("VALOR_CARGA"), Currency().toVariant());
    return concluir(doc);
}

} // namespace transporte
